/*
 * Answers what the program asks of the operating system: where its folders and its own executable
 * are, its arguments in UTF-8, a fresh temporary folder, and how an oversized file write ends.
 * Each function picks its Windows, macOS or other Unix way at compile time. The folder lookups
 * build on Environment and, for pictures and videos outside Windows, on HomeFolder. Failure shows
 * as an empty string or nullopt, so callers must check before they append to a path.
 */
#include "platform/system.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/utf8_path.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h first
#include <shellapi.h>
#include <shlobj.h>
#else
#include <unistd.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace platform {

namespace {

namespace fs = std::filesystem;

// An environment variable's value, in UTF-8; empty when it is not set.
std::string Environment(const char* name) {
#if defined(_WIN32)
  const wchar_t* value = _wgetenv(common::Utf8Path(name).c_str());
  return value == nullptr ? std::string() : common::Utf8String(value);
#else
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
#endif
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
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask; otherwise the folder would depend
  // on the working directory.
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
    // A result as long as the buffer means the path was cut off, so only a shorter one is
    // accepted; otherwise the buffer doubles, from 260 to 520 characters and so on.
    if (n < buf.size()) {
      buf.resize(n);
      return common::Utf8String(buf);
    }
    buf.resize(buf.size() * 2);
  }
#elif defined(__APPLE__)
  uint32_t size = 0;
  // This call is meant to fail: with no room given, it only writes the size needed.
  _NSGetExecutablePath(nullptr, &size);
  std::string buf(size, '\0');
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return std::nullopt;
  // The size included the terminating zero, so the string is cut there before it becomes a path.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  const fs::path p = fs::absolute(buf, ec);
  if (ec) return std::nullopt;
  return common::Utf8String(p.lexically_normal());
#else
  // The link exists where Linux's /proc is mounted; elsewhere the read fails and the result is
  // nullopt.
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) return std::nullopt;
  return common::Utf8String(p);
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

namespace {

#if defined(_WIN32)
std::string KnownFolder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) folder = common::Utf8String(path);
  // Must run whether or not the lookup succeeded; a null pointer is allowed.
  CoTaskMemFree(path);
  return folder;
}
#else
// The folder that user-dirs.dirs gives for key ("XDG_PICTURES_DIR"), as
// "$HOME/Pictures" or an absolute path in double quotes; else home/fallback.
std::string UserFolder(std::string_view key, std::string_view fallback) {
  const std::optional<std::string> home = HomeFolder();
  if (!home) return {};
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config.front() != '/') config = *home + "/.config";
  std::ifstream dirs(config + "/user-dirs.dirs");
  for (std::string line; std::getline(dirs, line);) {
    // The 3 stands for the equals sign and two quotes, and the length test also keeps the index
    // within the line. The test for the equals sign rejects longer names that merely begin with
    // key.
    if (!line.starts_with(key) || line.size() < key.size() + 3 || line[key.size()] != '=') continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // Dropping 5 characters removes $HOME but keeps the slash: "$HOME/Pictures" with home /home/u
    // gives /home/u/Pictures. A value of any other form is passed over and the search goes on.
    if (value.starts_with("$HOME/")) return *home + value.substr(5);
    if (value.starts_with("/")) return value;
  }
  return *home + "/" + std::string(fallback);
}
#endif

}  // namespace

std::string PicturesFolder() {
#if defined(_WIN32)
  return KnownFolder(FOLDERID_Pictures);
#else
  return UserFolder("XDG_PICTURES_DIR", "Pictures");
#endif
}

std::string VideosFolder() {
#if defined(_WIN32)
  return KnownFolder(FOLDERID_Videos);
#else
  return UserFolder("XDG_VIDEOS_DIR", "Videos");
#endif
}

std::vector<std::string> Arguments(int argc, char** argv) {
#if defined(_WIN32)
  int count = 0;
  // Windows hands argv over in the ANSI code page, which can lose characters, so the wide command
  // line is split again. If that fails, argv serves after all.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::string> args;
    for (int i = 1; i < count; i++) args.push_back(common::Utf8String(wide[i]));
    LocalFree(wide);
    return args;
  }
#endif
  // Skips the program's name; with argc 0 there is none, and the range stays empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void IgnoreFileSizeSignal() {
#if defined(SIGXFSZ)
  // By default this signal ends the process when a file passes the size limit. Ignored, it lets
  // the write fail with an error that the writer can handle.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::optional<std::string> MakeTempFolder(std::string_view prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
#if defined(_WIN32)
  if (ec) return std::nullopt;
  // A name no other process takes: the process id, a counter and the time,
  // tried until create_directory makes a new folder rather than finding one.
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; attempt++) {
    const std::string name = std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(serial++) + "-" + std::to_string(GetTickCount64() % 1000000);
    const fs::path folder = base / common::Utf8Path(name);
    // False without an error means the folder already existed, so the next attempt takes a new
    // serial; a real error ends the search.
    if (fs::create_directory(folder, ec)) return common::Utf8String(folder);
    if (ec) return std::nullopt;
  }
  return std::nullopt;
#else
  if (ec) base = "/tmp";
  std::string pattern = common::Utf8String(base / common::Utf8Path(std::string(prefix) + "XXXXXX"));
  // Replaces the six X's in place and creates the folder, open to this user only, so pattern then
  // holds the final name. Removing the folder is left to the caller.
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
#endif
}

}  // namespace platform
