#include "cabinet/romsearch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/utf8_path.h"
#include "files/path.h"
#include "platform/system.h"

namespace cabinet {

namespace fs = std::filesystem;

namespace {

// The path with "." and ".." steps resolved and no trailing separator, as
// the user would write it ("/opt/", which lexically_normal leaves after a
// "..", becomes "/opt"; the root stays the root).
fs::path Clean(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
  return n;
}

// An archive as the problem text names it: the last element of its path.
std::string ShownName(std::string_view path) { return std::string(files::BaseName(path)); }

std::string NotFound() {
  const std::string program = "raidline" + std::string(platform::kExecutableSuffix);
  if (platform::kOpensFilesDroppedOnExecutable) {
    return "ROM set not found.\n\nPut raidline.zip next to\n" + program + ", or drag the zip\nonto the exe.";
  }
  return "ROM set not found.\n\nPut raidline.zip next to\n" + program +
         ", or pass the zip's path\non the command line.";
}

// The text for a failed load of the archives listed as `shown`: the archive
// that would not open, or those shown and the files the set still lacks.
std::string LoadProblem(const common::Error& err, const std::vector<std::string>& shown) {
  if (err.MissingFiles.empty()) return "Could not load the ROMs:\n" + err.Message;

  std::string text = "Found:\n";
  for (const std::string& name : shown) text += "  " + name + "\n";
  text += "\nbut these files are missing:\n";
  for (size_t i = 0; i < err.MissingFiles.size(); i++) {
    text += " " + err.MissingFiles[i];
    if (i % 4 == 3) text += "\n";
  }
  return text;
}

// err as a problem of the ROM set: the message becomes text, the missing
// files stay.
common::Error Problem(common::Error err, std::string text) {
  err.Message = std::move(text);
  return err;
}

}  // namespace

std::vector<std::string> SearchDirs(const std::optional<std::string>& exePath, const std::optional<std::string>& home) {
  std::vector<std::string> dirs{"."};
  if (exePath) {
    const fs::path d = common::Utf8Path(*exePath).parent_path();
    dirs.push_back(common::Utf8String(d));
    dirs.push_back(common::Utf8String(Clean(d / "roms")));
    // Beside the executable in an application bundle's Contents folder.
    dirs.push_back(common::Utf8String(Clean(d / ".." / "Resources")));
    // The top of a build tree, three levels above the binary.
    dirs.push_back(common::Utf8String(Clean(d / ".." / ".." / "..")));
  }
  if (home) dirs.push_back(*home);
  return dirs;
}

std::vector<std::string> SearchDirs() { return SearchDirs(platform::ExecutablePath(), platform::HomeFolder()); }

std::vector<std::string> FindRoms(const std::vector<std::string>& dirs) {
  std::vector<std::string> found;
  for (const std::string& dir : dirs) {
    for (std::string_view name : kRomZipNames) {
      std::error_code ec;
      // Cleaned, so that "./raidline.zip" and the executable's folder give
      // the same string when they are the same place.
      fs::path abs = fs::absolute(common::Utf8Path(dir) / name, ec).lexically_normal();
      if (ec) abs.clear();
      const std::string path = common::Utf8String(abs);
      if (std::find(found.begin(), found.end(), path) != found.end()) continue;
      if (!abs.empty() && fs::exists(abs, ec)) found.push_back(path);
    }
  }
  return found;
}

std::vector<std::string> FindRoms() { return FindRoms(SearchDirs()); }

std::string RomProblem(const common::Error& err, const std::vector<std::string>& zipPaths) {
  if (zipPaths.empty()) return NotFound();
  std::vector<std::string> names;
  for (const std::string& path : zipPaths) names.push_back(ShownName(path));
  return LoadProblem(err, names);
}

std::expected<assets::Roms, common::Error> LoadNamed(const std::vector<std::string>& zipPaths) {
  auto roms = assets::Load(zipPaths);
  if (!roms) return std::unexpected(Problem(roms.error(), RomProblem(roms.error(), zipPaths)));
  return std::move(*roms);
}

std::expected<assets::Roms, common::Error> LoadFound(const std::vector<std::string>& found) {
  if (found.empty()) return std::unexpected(common::Error{.Message = NotFound()});
  std::optional<common::Error> problem;
  for (const std::string& path : found) {
    auto roms = assets::Load({path});
    if (roms) return std::move(*roms);
    if (problem) continue;
    // Several places may hold a copy, so the one meant is named in full: an
    // archive that would not open is named by its base name at the start of
    // the message, and the path takes its place.
    common::Error err = std::move(roms.error());
    const std::string base = std::string(files::BaseName(path)) + ": ";
    if (err.MissingFiles.empty() && err.Message.starts_with(base)) err.Message.replace(0, base.size() - 2, path);
    problem = Problem(err, LoadProblem(err, {path}));
  }
  return std::unexpected(std::move(*problem));
}

}  // namespace cabinet
