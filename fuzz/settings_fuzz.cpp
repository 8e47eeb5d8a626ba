// "settings.json" as anything at all: the loader gives a valid presentation,
// and what it read, written back and read again, is the same.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "cabinet/settings.h"
#include "common/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::MemFile file(std::span<const uint8_t>(data, size));
  const cabinet::settings s = cabinet::loadSettings(file.Path());
  if (s.View != 0 && s.View != 1) std::abort();

  const fuzz::MemFile again(cabinet::encodeSettings(s));
  if (cabinet::loadSettings(again.Path()) != s) std::abort();
  return 0;
}
