#pragma once

#include <expected>
#include <string>

#include "common/error.h"
#include "video/image.h"

namespace video {

// Writes image as an 8-bit RGBA PNG file. On failure the error's message is a
// short description naming the path.
std::expected<void, common::Error> WritePNG(const std::string& path, const Image& image);

// Reads a PNG file into a new RGBA image (Stride = W * 4); pictures with fewer
// channels are widened to RGBA, a missing alpha reading as 255.
std::expected<Image, common::Error> ReadPNG(const std::string& path);

}  // namespace video
