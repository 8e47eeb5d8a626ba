#include "files/log.h"

#include <cstdio>

namespace files {

std::string LogPrefix(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  size_t n = std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &tm);
  return std::string(buf, n);
}

void Log(std::string_view msg) {
  std::string entry = LogPrefix(std::time(nullptr));
  entry += msg;
  if (entry.back() != '\n') entry += '\n';
  std::fwrite(entry.data(), 1, entry.size(), stderr);
  std::fflush(stderr);
}

}  // namespace files
