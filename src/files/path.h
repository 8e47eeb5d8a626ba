#pragma once

#include <string_view>

namespace files {

// The characters that separate the folders of a path on this system.
#if defined(_WIN32)
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// The last element of a path as the user knows the file, the path's
// separators being any of the characters in separators: trailing separators
// are ignored, an empty path gives "." and a path of separators only gives
// one separator.
std::string_view BaseName(std::string_view path, std::string_view separators = kPathSeparators);

}  // namespace files
