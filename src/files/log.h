#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace files {

// The program's log is standard error, one entry per line in the form
// "2006/01/02 15:04:05 what happened".

// The entry prefix for a moment in local time: "2006/01/02 15:04:05 ".
std::string LogPrefix(std::time_t t);

// Writes one entry: the date and time, then msg, and a line break unless msg
// ends with one. The entry goes out in one write, so that another writer's
// output never splits it.
void Log(std::string_view msg);

}  // namespace files
