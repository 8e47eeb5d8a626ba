#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace capture {

// "raidline-20261215-174501": the program's name and the local date and time
// t, to the second; names of one folder sort by time.
std::string TimeStampedName(std::time_t t);

// The first of folder/stem + extension, folder/stem-2 + extension,
// folder/stem-3 + extension, ... that does not exist yet, so that two
// captures in one second never overwrite each other.
std::string FreePath(const std::string& folder, const std::string& stem, std::string_view extension);

}  // namespace capture
