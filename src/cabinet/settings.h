#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stats {
struct Tracker;
}

namespace cabinet {

// The user's choices that survive between runs, as "settings.json" holds them
// (keys "View", "Plus", "DSW1", "DSW2", in this order).
struct settings {
  int View = 0;      // presentation: 0 landscape, 1 portrait
  bool Plus = true;  // enhanced mode ("RAIDLINE+") on
  // The board's two DIP-switch bytes; absent when the file has no value, so
  // that the board keeps its own start values. Values are kept as read: the
  // board takes their low 8 bits (259 gives 3, -1 gives 255).
  std::optional<int64_t> DSW1;
  std::optional<int64_t> DSW2;

  friend bool operator==(const settings&, const settings&) = default;
};

// The user's configuration folder: %AppData% on Windows,
// ~/Library/Application Support on macOS, elsewhere $XDG_CONFIG_HOME when it
// is an absolute path, else ~/.config. Empty when it cannot be determined.
std::string userConfigDir();

// Puts the program's files into dir itself instead of the folder "raidline"
// in the user's configuration folder; an empty dir goes back to that. For
// raidline-headless --config, which must never touch the user's files. Call it
// before the Cabinet is built: configFile is read on the game-loop thread
// without a lock.
void SetConfigDir(std::string dir);

// The full path of the file name in the program's folder: the folder set by
// SetConfigDir, or "raidline" in the user's configuration folder. Empty when
// that folder cannot be determined; nothing is then read or written.
std::string configFile(std::string_view name);

// The stored settings from configFile("settings.json"), over the defaults
// (landscape, enhanced mode on, no switch values).
settings loadSettings();

// The same from the file at path. Keys are matched ignoring letter case;
// missing and unknown keys are ignored, a key whose value has the wrong JSON
// type keeps its default while the others still apply, a null switch value
// is absent, and a file that is missing, not valid JSON, over 1 MiB or not a
// regular file (a folder, a FIFO that would wait for a writer) gives the
// defaults.
// A View other than 0 or 1 becomes 0. Errors are not reported.
// A file whose text is not a JSON object (and not empty) is remembered as
// damaged: the first saveSettings to the same path keeps it as
// "settings.json.bad" before writing over it.
settings loadSettings(const std::string& path);

// The bytes of "settings.json" for s: the four keys in order, one space of
// indentation, no line break after the closing brace. An absent switch value
// is written as null.
std::string encodeSettings(const settings& s);

// Writes s to configFile("settings.json"); does nothing when that is empty.
// Failures are ignored: the change lives in memory and the next save tries
// again.
void saveSettings(const settings& s);

// Writes s to the file at path, first creating its folder (0755). The file
// is replaced whole through a temporary file and a rename, so a process that
// dies or a disk that fills mid-write leaves the old file intact; a link is
// followed to the file it leads to, an existing file keeps its permission
// bits (a new one gets 0644), and a file without the owner's write bit is not
// written (see stats::WriteFileAtomic). When loadSettings found the file
// damaged, the first save that gets through keeps it as "settings.json.bad"
// beside it and says so on standard error (see stats::ReplaceDamagedFile).
// Returns whether the file was written; the Cabinet ignores it.
bool saveSettings(const std::string& path, const settings& s);

// Saves the lifetime statistics to configFile("stats.json") when the tracker
// has unsaved changes, first creating the folder (0755). Does nothing when
// the path is empty or nothing changed; a failed write keeps the tracker
// dirty, so the next save tries again.
void saveStats(stats::Tracker& tr);

// The same to the file at path.
void saveStats(stats::Tracker& tr, const std::string& path);

}  // namespace cabinet
