#pragma once

#include <string>
#include <system_error>

namespace stats {

// A file operation that failed: what was being done, on which path, and the
// system's reason.
struct Error {
  std::string Op;  // "resolve", "create", "open", "write", "sync", "close", "rename", "read"
  std::string Path;
  std::error_code Code;

  // For example "rename /home/ann/.config/raidline/stats.json: Is a directory".
  std::string Text() const { return Op + " " + Path + ": " + Code.message(); }
};

}  // namespace stats
