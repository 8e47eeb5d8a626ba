#include "files/log.h"

#include <cstdio>

namespace files {

std::string LogPrefix(std::time_t t) {
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char buffer[32];
  size_t n = std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S ", &tm);
  return std::string(buffer, n);
}

void Log(std::string_view message) {
  std::string entry = LogPrefix(std::time(nullptr));
  entry += message;
  if (entry.back() != '\n') entry += '\n';
  std::fwrite(entry.data(), 1, entry.size(), stderr);
  std::fflush(stderr);
}

}  // namespace files
