#pragma once

#include <string>
#include <string_view>

namespace common {

// The one ASCII case fold of the program: file names in a zip archive and keys
// in the configuration files are compared without regard to letter case, and
// only the 26 ASCII letters have a case here (a name is bytes, not text in
// some locale).
constexpr char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// text with every ASCII capital made small.
inline std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

// Whether a and b are the same but for the case of ASCII letters.
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

}  // namespace common
