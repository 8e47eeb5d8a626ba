/*
 * Scans a process's status file under /proc for its VmHWM line.
 */
#include "support/memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

long PeakResidentKB(int pid) {
  std::ifstream status("/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/status");
  for (std::string line; std::getline(status, line);) {
    // strtol skips the padding after the six-character label and stops at the unit.
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

}  // namespace testsupport
