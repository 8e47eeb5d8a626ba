#pragma once

#include <gtest/gtest.h>

#include <string>

#include "video/image.h"

namespace testsupport {

// Compares a picture byte for byte with the reference PNG at `reference`.
// When they differ, or the reference cannot be read, the picture is written
// to `actual` so that a developer can look at both, and the failure names the
// two files.
::testing::AssertionResult MatchesGolden(const video::Image& img, const std::string& reference,
                                         const std::string& actual);

}  // namespace testsupport
