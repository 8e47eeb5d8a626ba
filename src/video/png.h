#pragma once

#include <expected>
#include <string>

#include "video/image.h"

namespace video {

// Writes img as an 8-bit RGBA PNG file. On failure the error holds a short
// description naming the path.
std::expected<void, std::string> WritePNG(const std::string& path, const Image& img);

// Reads a PNG file into a new RGBA image (Stride = W * 4); pictures with fewer
// channels are widened to RGBA, a missing alpha reading as 255.
std::expected<Image, std::string> ReadPNG(const std::string& path);

}  // namespace video
