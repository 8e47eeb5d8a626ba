#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "common/error.h"

namespace headless {

// Writes 16-bit little-endian stereo PCM as a RIFF WAVE file. The error's
// message says which step failed on which file and why ("cannot create
// out.wav: Permission denied"); its code is the system's.
std::expected<void, common::Error> WriteWAV(const std::string& path, std::span<const uint8_t> pcm, int rate);

}  // namespace headless
