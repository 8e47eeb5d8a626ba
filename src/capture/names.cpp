#include "capture/names.h"

#include <filesystem>
#include <system_error>

#include "common/local_time.h"
#include "common/utf8_path.h"

namespace capture {

std::string TimeStampedName(std::time_t t) { return common::FormatLocalTime(t, "raidline-%Y%m%d-%H%M%S"); }

std::string FreePath(const std::string& folder, const std::string& stem, std::string_view extension) {
  const std::filesystem::path base = common::Utf8Path(folder);
  for (int n = 1;; n++) {
    std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(extension);
    const std::filesystem::path path = base / common::Utf8Path(name);
    // A path that cannot be looked at is taken too: writing it then fails
    // and says why.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || ec) return common::Utf8String(path);
  }
}

}  // namespace capture
