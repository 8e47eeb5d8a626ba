#include "cabinet/settings.h"

#include <array>
#include <filesystem>

#include "common/ascii.h"
#include "common/utf8_path.h"
#include "files/atomic_file.h"
#include "files/folder.h"
#include "files/json.h"
#include "files/small_file.h"
#include "platform/system.h"

namespace cabinet {

namespace fs = std::filesystem;

namespace {

using common::SameIgnoringCase;

// The names "settings.json" gives the choices of scaling and scanlines, in
// the order of their enumerators.
constexpr std::array<std::string_view, 3> kScalingNames{"integer", "fit", "stretch"};
constexpr std::array<std::string_view, 3> kScanlinesNames{"off", "light", "strong"};

// An integer from lo to hi, or nothing: another type, or out of range.
std::optional<int> IntegerIn(const files::Json& value, int lo, int hi) {
  const std::optional<int64_t> v = files::JsonInteger(value);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return static_cast<int>(*v);
}

// "FrameDelay" into delay: "auto" (any letter case) empties it, whole
// milliseconds in range set it, another value leaves it as it was.
void ReadFrameDelay(const files::Json& value, std::optional<int>& delay) {
  if (value.is_string()) {
    if (SameIgnoringCase(value.get_ref<const std::string&>(), "auto")) delay.reset();
  } else if (auto ms = IntegerIn(value, 0, kMaxFrameDelayMs)) {
    delay = *ms;
  }
}

// "Sync": a mode's name, any letter case.
std::optional<pacing::SyncMode> SyncOf(const files::Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  for (const pacing::SyncMode mode :
       {pacing::SyncMode::kAuto, pacing::SyncMode::kDisplay, pacing::SyncMode::kClock, pacing::SyncMode::kFree}) {
    if (SameIgnoringCase(text, pacing::SyncModeName(mode))) return mode;
  }
  return std::nullopt;
}

// The enumerator a string names (any letter case), or nothing.
template <typename E, size_t N>
std::optional<E> Named(const files::Json& value, const std::array<std::string_view, N>& names) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  for (size_t i = 0; i < N; i++) {
    if (SameIgnoringCase(text, names[i])) return static_cast<E>(i);
  }
  return std::nullopt;
}

// Decodes text over s, key by key in the order the file gives them. Returns
// whether the text was a JSON object; when not, s is left as it was.
bool DecodeSettings(std::string_view text, Settings& s) {
  const std::optional<files::Json> doc = files::ParseJsonObject(text);
  if (!doc) return false;
  int64_t view = s.View == Orientation::kPortrait ? 1 : 0;
  for (const auto& [key, value] : doc->items()) {
    if (SameIgnoringCase(key, "View")) {
      if (auto v = files::JsonInteger(value)) view = *v;
    } else if (SameIgnoringCase(key, "Plus")) {
      if (value.is_boolean()) s.Plus = value.get<bool>();
    } else if (SameIgnoringCase(key, "DSW1") || SameIgnoringCase(key, "DSW2")) {
      std::optional<int64_t>& dsw = SameIgnoringCase(key, "DSW1") ? s.Dsw1 : s.Dsw2;
      if (value.is_null()) {
        dsw.reset();
      } else if (auto v = files::JsonInteger(value)) {
        dsw = *v;
      }
    } else if (SameIgnoringCase(key, "Bindings")) {
      controls::DecodeKeys(value, s.Bindings);
    } else if (SameIgnoringCase(key, "Joysticks")) {
      controls::DecodeJoysticks(value, s.Bindings);
    } else if (SameIgnoringCase(key, "Volume")) {
      if (auto v = IntegerIn(value, 0, kMaxVolume)) s.Volume = *v;
    } else if (SameIgnoringCase(key, "AudioLatencyMs")) {
      if (auto v = IntegerIn(value, kMinAudioBufferMs, kMaxAudioBufferMs)) s.AudioLatencyMs = *v;
    } else if (SameIgnoringCase(key, "Scaling")) {
      if (auto v = Named<Scaling>(value, kScalingNames)) s.Scaling = *v;
    } else if (SameIgnoringCase(key, "Scanlines")) {
      if (auto v = Named<Scanlines>(value, kScanlinesNames)) s.Scanlines = *v;
    } else if (SameIgnoringCase(key, "RunAhead")) {
      const std::optional<int64_t> frames = files::JsonInteger(value);
      s.RunAhead = frames && *frames >= 0 && *frames <= kMaxRunAhead ? static_cast<int>(*frames) : 0;
    } else if (SameIgnoringCase(key, "Sync")) {
      if (auto mode = SyncOf(value)) s.Sync = *mode;
    } else if (SameIgnoringCase(key, "FrameDelay")) {
      ReadFrameDelay(value, s.FrameDelayMs);
    }
  }
  // Only the two presentations exist; anything else starts in landscape.
  s.View = view == 1 ? Orientation::kPortrait : Orientation::kLandscape;
  return true;
}

}  // namespace

pacing::PacerOptions PacerOptionsOf(const Settings& s) {
  pacing::PacerOptions options{.Mode = s.Sync, .FrameDelay = std::nullopt};
  if (s.FrameDelayMs) options.FrameDelay = std::chrono::milliseconds(*s.FrameDelayMs);
  return options;
}

std::string ConfigFile(const std::string& configDir, std::string_view name) {
  if (!configDir.empty()) return common::Utf8String((common::Utf8Path(configDir) / name).lexically_normal());
  const std::string base = platform::ConfigHome();
  if (base.empty()) return {};
  return common::Utf8String((common::Utf8Path(base) / "raidline" / name).lexically_normal());
}

std::string EncodeSettings(const Settings& s) {
  files::Json doc;
  doc["View"] = s.View == Orientation::kPortrait ? 1 : 0;
  doc["Plus"] = s.Plus;
  doc["DSW1"] = s.Dsw1 ? files::Json(*s.Dsw1) : files::Json(nullptr);
  doc["DSW2"] = s.Dsw2 ? files::Json(*s.Dsw2) : files::Json(nullptr);
  if (files::Json keys = controls::EncodeKeys(s.Bindings); !keys.empty()) doc["Bindings"] = std::move(keys);
  if (!s.Bindings.Joysticks.empty()) doc["Joysticks"] = controls::EncodeJoysticks(s.Bindings);
  const Settings defaults;
  if (s.Volume != defaults.Volume) doc["Volume"] = s.Volume;
  if (s.AudioLatencyMs != defaults.AudioLatencyMs) doc["AudioLatencyMs"] = s.AudioLatencyMs;
  if (s.Scaling != defaults.Scaling) doc["Scaling"] = kScalingNames[static_cast<size_t>(s.Scaling)];
  if (s.Scanlines != defaults.Scanlines) doc["Scanlines"] = kScanlinesNames[static_cast<size_t>(s.Scanlines)];
  if (s.RunAhead != 0) doc["RunAhead"] = s.RunAhead;
  if (s.Sync != defaults.Sync) doc["Sync"] = pacing::SyncModeName(s.Sync);
  if (s.FrameDelayMs) doc["FrameDelay"] = *s.FrameDelayMs;
  return doc.dump(1);
}

Settings SettingsFile::Load() {
  Settings s;
  damaged_ = false;
  if (path_.empty()) return s;
  const std::optional<std::string> text = files::ReadSmallFile(path_);
  damaged_ = text && !DecodeSettings(*text, s) && files::HasContent(*text);
  return s;
}

bool SettingsFile::Save(const Settings& s) {
  if (path_.empty()) return false;
  files::MakeFolder(common::Utf8String(common::Utf8Path(path_).parent_path()));
  // Through a temporary file and a rename: writing in place would leave a
  // truncated file, and so the defaults at the next start, if the process
  // died or the disk filled mid-write.
  const std::string bytes = EncodeSettings(s);
  if (!damaged_) return files::WriteFileAtomic(path_, bytes, 0644).has_value();
  if (!files::ReplaceDamagedFile(path_, bytes, 0644)) return false;
  damaged_ = false;
  return true;
}

}  // namespace cabinet
