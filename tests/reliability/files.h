#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// The names in dir, sorted.
std::vector<std::string> Listing(const std::filesystem::path& dir);

// A damaged configuration file of a kind that a crash, a bad disk or a stray
// program leaves behind: what it is and its bytes.
struct BadFile {
  const char* Kind;
  std::string Bytes;
};

// Truncated mid-value (`truncated` is a good file of the kind cut short),
// empty, binary noise, 100 MB of a valid-looking document, and 100000 open
// brackets, unclosed and closed.
std::vector<BadFile> BadFiles(std::string_view truncated);

}  // namespace reliability
