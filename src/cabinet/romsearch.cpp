#include "cabinet/romsearch.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace cabinet {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr std::string_view separators = "/\\";
#else
constexpr std::string_view separators = "/";
#endif

// The last element of a path as the user knows the file: trailing
// separators are ignored, an empty path gives "." and a path of separators
// only gives one separator.
std::string baseName(std::string_view path) {
  while (path.size() > 1 && separators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  if (path.empty()) return ".";
  if (path.size() == 1 && separators.find(path[0]) != std::string_view::npos) return std::string(path);
  const size_t cut = path.find_last_of(separators);
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The path with "." and ".." steps resolved and no trailing separator, as
// the user would write it ("/opt/", which lexically_normal leaves after a
// "..", becomes "/opt"; the root stays the root).
fs::path clean(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
  return n;
}

// Where this program's executable lives, when the system tells.
std::optional<std::string> executablePath() {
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

std::optional<std::string> homeDir() {
#if defined(_WIN32)
  const char* home = std::getenv("USERPROFILE");
#else
  const char* home = std::getenv("HOME");
#endif
  if (home == nullptr || *home == '\0') return std::nullopt;
  return std::string(home);
}

std::string notFound() {
#if defined(_WIN32)
  return "ROM set not found.\n\nPut raidline.zip next to\nraidline.exe, or drag the zip\nonto the exe.";
#else
  // No exe to drop a file on here: the zip is given on the command line.
  return "ROM set not found.\n\nPut raidline.zip next to\nraidline, or pass the zip's path\non the command line.";
#endif
}

// The text for a failed load of the archives listed as `shown`: the archive
// that would not open, or those shown and the files the set still lacks.
std::string loadProblem(const assets::Error& err, const std::vector<std::string>& shown) {
  const assets::MissingError* missing = err.Missing();
  if (missing == nullptr) return "Could not load the ROMs:\n" + err.Text();

  std::string text = "Found:\n";
  for (const std::string& name : shown) text += "  " + name + "\n";
  text += "\nbut these files are missing:\n";
  for (size_t i = 0; i < missing->Missing.size(); i++) {
    text += " " + missing->Missing[i];
    if (i % 4 == 3) text += "\n";
  }
  return text;
}

}  // namespace

std::vector<std::string> searchDirs(const std::optional<std::string>& exePath, const std::optional<std::string>& home) {
  std::vector<std::string> dirs{"."};
  if (exePath) {
    const fs::path d = fs::path(*exePath).parent_path();
    dirs.push_back(d.string());
    dirs.push_back(clean(d / "roms").string());
    // Beside the executable in an application bundle's Contents folder.
    dirs.push_back(clean(d / ".." / "Resources").string());
    // The top of a build tree, three levels above the binary.
    dirs.push_back(clean(d / ".." / ".." / "..").string());
  }
  if (home) dirs.push_back(*home);
  return dirs;
}

std::vector<std::string> searchDirs() { return searchDirs(executablePath(), homeDir()); }

std::vector<std::string> FindROMs(const std::vector<std::string>& dirs) {
  std::vector<std::string> found;
  for (const std::string& dir : dirs) {
    for (std::string_view name : romZipNames) {
      std::error_code ec;
      // Cleaned, so that "./raidline.zip" and the executable's folder give
      // the same string when they are the same place.
      fs::path abs = fs::absolute(fs::path(dir) / name, ec).lexically_normal();
      if (ec) abs.clear();
      const std::string path = abs.string();
      if (std::find(found.begin(), found.end(), path) != found.end()) continue;
      if (!abs.empty() && fs::exists(abs, ec)) found.push_back(path);
    }
  }
  return found;
}

std::vector<std::string> FindROMs() { return FindROMs(searchDirs()); }

std::string romProblem(const assets::Error& err, const std::vector<std::string>& zipPaths) {
  if (zipPaths.empty()) return notFound();
  std::vector<std::string> names;
  for (const std::string& path : zipPaths) names.push_back(baseName(path));
  return loadProblem(err, names);
}

std::expected<assets::Roms, std::string> LoadNamed(const std::vector<std::string>& zipPaths) {
  auto roms = assets::Load(zipPaths);
  if (!roms) return std::unexpected(romProblem(roms.error(), zipPaths));
  return std::move(*roms);
}

std::expected<assets::Roms, std::string> LoadFound(const std::vector<std::string>& found) {
  if (found.empty()) return std::unexpected(notFound());
  std::string problem;
  for (const std::string& path : found) {
    auto roms = assets::Load({path});
    if (roms) return std::move(*roms);
    if (!problem.empty()) continue;
    // Several places may hold a copy, so the one meant is named in full.
    assets::Error err = std::move(roms.error());
    if (auto* open = std::get_if<assets::OpenError>(&err.Detail)) open->Archive = path;
    problem = loadProblem(err, {path});
  }
  return std::unexpected(problem);
}

}  // namespace cabinet
