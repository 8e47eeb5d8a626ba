#pragma once

// Reference pictures. Every suite keeps its own in tests/<suite>/golden/ as
// <name>.png; a suite declared with GOLDEN in raidline_test compares against
// them through MatchesGolden(picture, name).
//
// A picture is compared pixel for pixel with its reference. When they differ,
// or the reference cannot be read, the picture is written as
// <name>.actual.png in the suite's build folder, tests/<suite>/golden/ under
// the build tree, and the failure names both files. With
// RAIDLINE_UPDATE_GOLDEN=1 in the environment the picture replaces the
// reference instead and the comparison passes: a deliberate change of what a
// picture shows is recorded that way, and the new reference is reviewed as
// any other change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "video/image.h"

namespace testsupport {

struct GoldenFolders {
  std::filesystem::path Reference;  // tests/<suite>/golden in the source tree
  std::filesystem::path Actual;     // where a differing picture is written
};

::testing::AssertionResult MatchesGolden(const video::Image& picture, std::string_view name,
                                         const GoldenFolders& folders);

#if defined(RAIDLINE_GOLDEN_DIR) && defined(RAIDLINE_GOLDEN_ACTUAL_DIR)
// The suite's own folders, as its build file names them.
inline ::testing::AssertionResult MatchesGolden(const video::Image& picture, std::string_view name) {
  return MatchesGolden(picture, name, {RAIDLINE_GOLDEN_DIR, RAIDLINE_GOLDEN_ACTUAL_DIR});
}
#endif

}  // namespace testsupport
