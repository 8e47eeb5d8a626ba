#include "platform/system.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace platform {

namespace {

namespace fs = std::filesystem;

// An environment variable's value; empty when it is not set.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

std::string ConfigHome() {
#if defined(_WIN32)
  return Environment("AppData");
#elif defined(__APPLE__)
  const std::string home = Environment("HOME");
  return home.empty() ? std::string() : home + "/Library/Application Support";
#else
  const std::string xdg = Environment("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  const std::string home = Environment("HOME");
  return home.empty() ? std::string() : home + "/.config";
#endif
}

std::optional<std::string> ExecutablePath() {
  std::error_code ec;
#if defined(_WIN32)
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::nullopt;
    if (n < buf.size()) {
      buf.resize(n);
      return fs::path(buf).string();
    }
    buf.resize(buf.size() * 2);
  }
#elif defined(__APPLE__)
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string buf(size, '\0');
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return std::nullopt;
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  const fs::path p = fs::absolute(buf, ec);
  if (ec) return std::nullopt;
  return p.lexically_normal().string();
#else
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) return std::nullopt;
  return p.string();
#endif
}

std::optional<std::string> HomeFolder() {
#if defined(_WIN32)
  const std::string home = Environment("USERPROFILE");
#else
  const std::string home = Environment("HOME");
#endif
  if (home.empty()) return std::nullopt;
  return home;
}

}  // namespace platform
