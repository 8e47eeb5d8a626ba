#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// The most a configuration file ("settings.json", "stats.json") may hold. The
// program writes a few hundred bytes; a larger file is not one of ours, and
// reading it whole could take any amount of time and memory.
inline constexpr size_t kMaxConfigBytes = 1 << 20;

// The whole content of a small regular file. Nothing when path is not a
// regular file (a folder; a FIFO, whose opening would wait for a writer; a
// device), when it cannot be read, or when it holds more than limit bytes.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit = kMaxConfigBytes);

// std::fopen for a path in UTF-8 on every system (on Windows through the
// wide-character name).
std::FILE* OpenFile(const std::string& path, const char* mode);

// Whether text holds more than white space. A configuration file that the
// program cannot decode counts as damaged, and is kept aside before it is
// written over, only then: an empty file has nothing in it to lose.
bool HasContent(std::string_view text);

}  // namespace files
