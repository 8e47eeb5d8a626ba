#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "controls/bindings.h"
#include "pacing/pacer.h"

namespace cabinet {

// The two presentations of the game: the landscape composition (with the
// statistics panels in RAIDLINE+) and the upright picture alone.
enum class Orientation { kLandscape, kPortrait };

// Frames of run-ahead the cabinet may be asked for: 0 (none) to 2.
inline constexpr int kMaxRunAhead = 2;

// The sound player's own buffer (the output latency), by default and at the
// two ends of what the user may choose, in milliseconds.
inline constexpr int kAudioBufferMs = 70;
inline constexpr int kMinAudioBufferMs = 20;
inline constexpr int kMaxAudioBufferMs = 250;
// The sound's volume in percent: 0 is silence, 100 the machine's own level.
inline constexpr int kMaxVolume = 100;

// How the picture is scaled onto the window: by the largest whole factor
// that fits (fractional only when the window is smaller than the picture),
// by the largest factor that keeps its shape, or to fill the window.
enum class Scaling { kInteger, kFit, kStretch };

// Dark lines over the lower part of every picture row on the window, as a
// tube's scanlines look; drawn only where a picture row is 2 or more window
// rows high.
enum class Scanlines { kOff, kLight, kStrong };

// The user's choices that survive between runs, as "settings.json" holds them
// (keys "View", "Plus", "DSW1", "DSW2", in this order, then those of the
// other choices that differ from their defaults; the view as 0 for landscape
// and 1 for portrait).
struct Settings {
  Orientation View = Orientation::kLandscape;
  bool Plus = true;  // enhanced mode ("RAIDLINE+") on
  // The board's two DIP-switch bytes; absent when the file has no value, so
  // that the board keeps its own start values. Values are kept as read: the
  // board takes their low 8 bits (259 gives 3, -1 gives 255).
  std::optional<int64_t> Dsw1{};
  std::optional<int64_t> Dsw2{};
  // Frames the picture runs ahead of the machine (see CabinetOptions): 0, 1
  // or 2; a stored value outside that, or not an integer, reads as 0.
  int RunAhead = 0;
  // The keys and game devices bound to each control and command
  // ("Bindings", "Joysticks"; see controls::EncodeKeys, EncodeJoysticks).
  controls::Bindings Bindings{};
  // The sound's volume, 0 to 100 %, and the player's buffer, 20 to 250 ms; a
  // stored value outside that, or not an integer, keeps the default.
  int Volume = kMaxVolume;
  int AudioLatencyMs = kAudioBufferMs;
  // How the picture is scaled and its scanlines ("integer", "fit",
  // "stretch"; "off", "light", "strong" in the file); another value keeps
  // the default.
  cabinet::Scaling Scaling = cabinet::Scaling::kInteger;
  cabinet::Scanlines Scanlines = cabinet::Scanlines::kOff;
  // How the game is paced against the display ("Sync": "auto", "display",
  // "clock", "free") and the frame delay in whole milliseconds, 0 to
  // kMaxFrameDelayMs ("FrameDelay"; "auto" or absent here lets the pacer
  // choose); another value keeps the default.
  pacing::SyncMode Sync = pacing::SyncMode::kAuto;
  std::optional<int> FrameDelayMs{};

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The frame delay a user may set, in milliseconds.
inline constexpr int kMaxFrameDelayMs =
    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(pacing::kMaxFrameDelay).count());

// The pacing the settings ask the loop for.
pacing::PacerOptions PacerOptionsOf(const Settings& s);

// The full path of the file name in the program's configuration folder: in
// configDir itself when it is not empty, else in the folder "raidline" of the
// user's configuration folder (platform::ConfigHome). Empty when that folder
// cannot be determined; nothing is then read or written.
std::string ConfigFile(const std::string& configDir, std::string_view name);

// The bytes of "settings.json" for s: the four keys in order, one space of
// indentation, no line break after the closing brace. An absent switch value
// is written as null. "Bindings" (the actions whose keys are not the
// default), "Joysticks" (when a device has bindings of its own), "Volume",
// "AudioLatencyMs", "Scaling", "Scanlines", "RunAhead", "Sync" and
// "FrameDelay" follow, in this order, each only when it differs from its
// default: a run that kept every
// default writes the four keys alone.
std::string EncodeSettings(const Settings& s);

// "settings.json" at one path: read once at the start and written on every
// change. It remembers a file it found damaged until a save has kept it
// aside.
class SettingsFile {
 public:
  // An empty path reads the defaults and writes nothing.
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The stored settings over the defaults (landscape, enhanced mode on, no
  // switch values). Keys are matched ignoring letter case; missing and
  // unknown keys are ignored, a key whose value has the wrong JSON type keeps
  // its default while the others still apply (so does a volume, latency,
  // scaling, scanlines, sync or frame delay out of range or unknown), a null switch value is absent,
  // and a file that is missing, not valid JSON, over files::kMaxConfigBytes
  // or not a regular file (a folder, a FIFO that would wait for a writer)
  // gives the defaults. A View other than 0 or 1 is landscape. Errors are not
  // reported. A file whose text is not a JSON object (and not empty) is
  // remembered as damaged: the first Save keeps it as "settings.json.bad"
  // before writing over it.
  Settings Load();

  // Writes s, first creating the file's folder (0755). The file is replaced
  // whole through a temporary file and a rename, so a process that dies or a
  // disk that fills mid-write leaves the old file intact; a link is followed
  // to the file it leads to, an existing file keeps its permission bits (a
  // new one gets 0644), and a file without the owner's write bit is not
  // written (see files::WriteFileAtomic). When Load found the file damaged,
  // the first save that gets through keeps it as "settings.json.bad" beside
  // it and says so on standard error (see files::ReplaceDamagedFile).
  // Returns whether the file was written; the Cabinet ignores it (the change
  // lives in memory and the next save tries again).
  bool Save(const Settings& s);

 private:
  std::string path_;
  bool damaged_ = false;  // Load found the file damaged and no Save has kept it aside yet
};

}  // namespace cabinet
