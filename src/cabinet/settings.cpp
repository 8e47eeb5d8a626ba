#include "cabinet/settings.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "stats/atomic_file.h"
#include "stats/small_file.h"
#include "stats/tracker.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace cabinet {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Set by SetConfigDir before the Cabinet is built, read on the game-loop
// thread afterwards.
std::string configOverride;

// The settings files that loadSettings found damaged, each until a save has
// kept it aside. Loading runs before the game loop and the last save after
// it, on another thread.
std::mutex damagedLock;
std::set<std::string> damagedFiles;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

// Creates dir and any missing parents with mode 0755 (less the umask).
// Failures are left for the write that follows to run into.
void makeFolder(const fs::path& dir) {
  if (dir.empty()) return;
#if defined(_WIN32)
  std::error_code ec;
  fs::create_directories(dir, ec);
#else
  fs::path prefix;
  for (const fs::path& part : dir) {
    prefix /= part;
    ::mkdir(prefix.c_str(), 0755);
  }
#endif
}

bool sameLetters(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A JSON integer that fits 64 bits signed; anything else (a float, a string,
// a number too large) is the wrong type for a setting.
std::optional<int64_t> integer(const json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

// Decodes text over s, key by key in the order the file gives them. Returns
// whether the text was a JSON object; when not, s is left as it was.
bool decode(const std::string& text, settings& s) {
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  int64_t view = s.View;
  for (const auto& [key, value] : doc.items()) {
    if (sameLetters(key, "View")) {
      if (auto v = integer(value)) view = *v;
    } else if (sameLetters(key, "Plus")) {
      if (value.is_boolean()) s.Plus = value.get<bool>();
    } else if (sameLetters(key, "DSW1") || sameLetters(key, "DSW2")) {
      std::optional<int64_t>& dsw = sameLetters(key, "DSW1") ? s.DSW1 : s.DSW2;
      if (value.is_null()) {
        dsw.reset();
      } else if (auto v = integer(value)) {
        dsw = *v;
      }
    }
  }
  // Only the two presentations exist; anything else starts in landscape.
  s.View = view == 1 ? 1 : 0;
  return true;
}

}  // namespace

std::string userConfigDir() {
#if defined(_WIN32)
  return env("AppData");
#elif defined(__APPLE__)
  const std::string home = env("HOME");
  return home.empty() ? std::string() : home + "/Library/Application Support";
#else
  // A relative $XDG_CONFIG_HOME is invalid and ignored.
  const std::string xdg = env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg;
  const std::string home = env("HOME");
  return home.empty() ? std::string() : home + "/.config";
#endif
}

void SetConfigDir(std::string dir) { configOverride = std::move(dir); }

std::string configFile(std::string_view name) {
  if (!configOverride.empty()) return (fs::path(configOverride) / name).lexically_normal().string();
  const std::string base = userConfigDir();
  if (base.empty()) return {};
  return (fs::path(base) / "raidline" / name).lexically_normal().string();
}

settings loadSettings() { return loadSettings(configFile("settings.json")); }

settings loadSettings(const std::string& path) {
  settings s;
  if (path.empty()) return s;
  const std::optional<std::string> text = stats::ReadSmallFile(path);
  const bool damaged = text && !decode(*text, s) && stats::HasContent(*text);
  const std::lock_guard lock(damagedLock);
  if (damaged) {
    damagedFiles.insert(path);
  } else {
    damagedFiles.erase(path);
  }
  return s;
}

std::string encodeSettings(const settings& s) {
  json doc;
  doc["View"] = s.View;
  doc["Plus"] = s.Plus;
  doc["DSW1"] = s.DSW1 ? json(*s.DSW1) : json(nullptr);
  doc["DSW2"] = s.DSW2 ? json(*s.DSW2) : json(nullptr);
  return doc.dump(1);
}

void saveSettings(const settings& s) { saveSettings(configFile("settings.json"), s); }

bool saveSettings(const std::string& path, const settings& s) {
  if (path.empty()) return false;
  makeFolder(fs::path(path).parent_path());
  // Through a temporary file and a rename: writing in place would leave a
  // truncated file, and so the defaults at the next start, if the process
  // died or the disk filled mid-write.
  const std::string bytes = encodeSettings(s);
  const std::lock_guard lock(damagedLock);
  if (!damagedFiles.contains(path)) return stats::WriteFileAtomic(path, bytes, 0644).has_value();
  if (!stats::ReplaceDamagedFile(path, bytes, 0644)) return false;
  damagedFiles.erase(path);
  return true;
}

void saveStats(stats::Tracker& tr) { saveStats(tr, configFile("stats.json")); }

void saveStats(stats::Tracker& tr, const std::string& path) {
  if (path.empty() || !tr.Dirty) return;
  makeFolder(fs::path(path).parent_path());
  (void)tr.Save(path);
}

}  // namespace cabinet
