#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// The program keeps every path as UTF-8 text in a std::string, whatever the
// system: on Linux that is the bytes the file system takes, and on Windows
// it is converted to the wide characters of the file system here, at the
// edge, so that a name like "C:\Users\Zoé\日本\raidline.zip" reaches the file
// intact. (A std::filesystem::path built from a plain std::string would read
// it in the Windows ANSI code page instead.)

inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8String(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace common
