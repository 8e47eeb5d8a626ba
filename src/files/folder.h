#pragma once

#include <string>

namespace files {

// Creates the folder at path and any missing folders above it, each with mode
// 0755 less the umask. Failures are left for the write that follows to run
// into, which says what went wrong.
void MakeFolder(const std::string& path);

}  // namespace files
