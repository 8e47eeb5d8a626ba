#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace common {

// The one error type of the program: what went wrong, in words meant for the
// user, and where it helps the caller decide what to say, the details behind
// it. Every std::expected in the program carries one.
struct Error {
  std::string Message;
  // The system's reason, when a call into the operating system failed.
  std::error_code Code{};
  // Files a ROM set lacks, when that is why it could not be loaded.
  std::vector<std::string> MissingFiles{};

  friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace common
