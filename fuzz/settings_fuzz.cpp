// "settings.json" as anything at all: the loader gives a valid presentation,
// run-ahead and bindings (no action over its keys, device GUIDs of 32 hex
// digits, each device once), and what it read, written back and read again,
// is the same.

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
  for (const controls::KeyList& keys : s.Bindings.Keys) {
    if (keys.Count < 0 || keys.Count > controls::kMaxKeys) std::abort();
  }
  for (const controls::DeviceBindings& d : s.Bindings.Joysticks) {
    if (!controls::IsGuid(d.Guid) || s.Bindings.Device(d.Guid) != &d) std::abort();
  }

  const fuzz::MemFile again(cabinet::EncodeSettings(s));
  if (cabinet::SettingsFile(again.Path()).Load() != s) std::abort();
  return 0;
}
