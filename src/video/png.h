#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "common/error.h"
#include "video/image.h"

namespace video {

// Encodes image as an 8-bit RGBA PNG file's bytes, in memory: the caller
// writes them with the program's checked file writing (capture::SavePNG),
// which a full disk or a failed close cannot fool. Fails only for an empty or
// inconsistent image.
std::expected<std::vector<uint8_t>, common::Error> EncodePNG(const Image& image);

// Reads a PNG file into a new RGBA image (Stride = W * 4); pictures with fewer
// channels are widened to RGBA, a missing alpha reading as 255.
std::expected<Image, common::Error> ReadPNG(const std::string& path);

}  // namespace video
