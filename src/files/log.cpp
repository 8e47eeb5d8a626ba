/*
 * Stamps messages with the local time and writes them to standard error, flushed at once.
 */
#include "files/log.h"

#include <cstdio>

#include "common/local_time.h"

namespace files {

std::string LogPrefix(std::time_t t) { return common::FormatLocalTime(t, "%Y/%m/%d %H:%M:%S "); }

void Log(std::string_view message) {
  std::string entry = LogPrefix(std::time(nullptr));
  entry += message;
  // The prefix gives back() a character to look at even when message is empty.
  if (entry.back() != '\n') entry += '\n';
  std::fwrite(entry.data(), 1, entry.size(), stderr);
  std::fflush(stderr);
}

}  // namespace files
