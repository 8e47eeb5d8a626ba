#include "capture/names.h"

#include <filesystem>
#include <system_error>

#include "common/utf8_path.h"

namespace capture {

std::string TimeStampedName(std::time_t t) {
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  char text[32];
  const size_t n = std::strftime(text, sizeof text, "raidline-%Y%m%d-%H%M%S", &tm);
  return std::string(text, n);
}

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
