#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace headless {

// Writes 16-bit little-endian stereo PCM as a RIFF WAVE file.
std::expected<void, std::string> WriteWAV(const std::string& path, std::span<const uint8_t> pcm, int rate);

}  // namespace headless
