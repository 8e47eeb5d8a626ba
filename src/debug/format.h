#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace debug {

// MinGW's C++ library formats as C99 does, %zu and %llu included, which GCC
// checks as gnu_printf there; clang knows the formats as printf's.
#ifdef __MINGW32__
#define RAIDLINE_PRINTF_CHECKED [[gnu::format(gnu_printf, 1, 2)]]
#else
#define RAIDLINE_PRINTF_CHECKED [[gnu::format(printf, 1, 2)]]
#endif

// printf's formatting into a string, for the debugger's texts: stops, trace
// lines and the console's answers (a line of up to 255 bytes).
RAIDLINE_PRINTF_CHECKED inline std::string Format(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return std::string(text, size_t(std::clamp(length, 0, int(sizeof text) - 1)));
}

}  // namespace debug
