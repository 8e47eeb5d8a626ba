#pragma once

#include <string_view>

namespace files {

// The last element of a path as the user knows the file, the path's
// separators being any of the characters in separators: trailing separators
// are ignored, an empty path gives "." and a path of separators only gives
// one separator.
std::string_view BaseName(std::string_view path, std::string_view separators = "/");

}  // namespace files
