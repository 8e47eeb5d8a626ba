#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace common {

// The local date and time t in strftime's format, as "2026/12/15 17:45:01"
// for "%Y/%m/%d %H:%M:%S": for the log and the names of captures.
inline std::string FormatLocalTime(std::time_t t, const char* format) {
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char text[64];
  const size_t n = std::strftime(text, sizeof text, format, &tm);
  return std::string(text, n);
}

}  // namespace common
