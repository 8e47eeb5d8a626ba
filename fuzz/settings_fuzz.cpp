// "settings.json" as anything at all: the loader gives a valid presentation,
// run-ahead, volume, latency, scaling, scanlines and bindings (no action
// over its keys, no key where it may not be bound, device GUIDs of 32 hex
// digits, each device once and with an input), and what it read, written
// back and read again, is the same.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "cabinet/settings.h"
#include "common/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::MemFile file(std::span<const uint8_t>(data, size));
  const cabinet::Settings s = cabinet::SettingsFile(file.Path()).Load();
  if (s.View != cabinet::Orientation::kLandscape && s.View != cabinet::Orientation::kPortrait) std::abort();
  if (s.RunAhead < 0 || s.RunAhead > cabinet::kMaxRunAhead) std::abort();
  if (s.Volume < 0 || s.Volume > cabinet::kMaxVolume) std::abort();
  if (s.AudioLatencyMs < cabinet::kMinAudioBufferMs || s.AudioLatencyMs > cabinet::kMaxAudioBufferMs) std::abort();
  if (s.Scaling != cabinet::Scaling::kInteger && s.Scaling != cabinet::Scaling::kFit &&
      s.Scaling != cabinet::Scaling::kStretch) {
    std::abort();
  }
  if (s.Scanlines != cabinet::Scanlines::kOff && s.Scanlines != cabinet::Scanlines::kLight &&
      s.Scanlines != cabinet::Scanlines::kStrong) {
    std::abort();
  }
  for (int a = 0; a < controls::kActionCount; a++) {
    const controls::KeyList& keys = s.Bindings.Keys[a];
    if (keys.Count < 0 || keys.Count > controls::kMaxKeys) std::abort();
    for (platform::Key k : keys.Span()) {
      if (!controls::Bindable(static_cast<controls::Action>(a), k)) std::abort();
    }
  }
  for (const controls::DeviceBindings& d : s.Bindings.Joysticks) {
    if (!controls::IsGuid(d.Guid) || s.Bindings.Device(d.Guid) != &d || d.Empty()) std::abort();
  }

  const fuzz::MemFile again(cabinet::EncodeSettings(s));
  if (cabinet::SettingsFile(again.Path()).Load() != s) std::abort();
  return 0;
}
