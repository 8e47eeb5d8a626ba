#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"

namespace files {

// The most a binary file of the program (a save state, an input recording)
// may hold. A state is about 5 KiB; a recording grows by a few bytes a tick
// and 5 KiB a state load.
inline constexpr size_t kMaxBinaryFileBytes = size_t{256} << 20;

// The bytes of a binary file at a UTF-8 path: nothing but an error naming the
// file when it is missing (the code no_such_file_or_directory), in a folder
// that cannot be looked into (the system's code and reason), not a regular
// file, unreadable or larger than kMaxBinaryFileBytes.
std::expected<std::vector<uint8_t>, common::Error> ReadBinaryFile(const std::string& path);
// Writes a binary file atomically, as the settings are written, creating its
// folder first.
std::expected<void, common::Error> WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace files
