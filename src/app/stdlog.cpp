#include "app/stdlog.h"

#include <cstdio>

namespace app {

std::string LogPrefix(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[32];
  size_t n = std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S ", &tm);
  return std::string(buffer, n);
}

void Log(std::string_view message) {
  std::string entry = LogPrefix(std::time(nullptr));
  entry += message;
  if (entry.back() != '\n') entry += '\n';
  // One write, so that an entry is never split by another writer's output.
  std::fwrite(entry.data(), 1, entry.size(), stderr);
  std::fflush(stderr);
}

}  // namespace app
