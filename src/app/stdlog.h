#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace app {

// The standard log's entry prefix for a moment in local time:
// "2006/01/02 15:04:05 ".
std::string LogPrefix(std::time_t t);

// Writes one entry to standard error: the date and time, then message, and a line
// break unless message ends with one.
void Log(std::string_view message);

}  // namespace app
