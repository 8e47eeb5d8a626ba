#pragma once

#include <expected>
#include <string>

#include "common/error.h"
#include "video/image.h"

namespace capture {

// Saves image as a PNG file at path: encoded in memory, then written as the
// settings are (files::WriteFileAtomic), so that a full disk, a failed close
// or a path that cannot be written is an error, and never leaves a cut-short
// or empty file behind, nor harms a file that was there. The error's message
// names the path and the reason.
std::expected<void, common::Error> SavePNG(const std::string& path, const video::Image& image);

}  // namespace capture
