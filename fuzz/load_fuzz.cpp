// The ROM set loader on arbitrary archive bytes: whatever the file holds, Load
// returns a whole ROM set or an error with a text, reads no more of an entry
// than a chip image can use, and never crashes or hangs.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "assets/roms.h"
#include "common/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::MemFile zip(std::span<const uint8_t>(data, size));
  const auto roms = assets::Load({zip.Path()});
  if (!roms && roms.error().Message.empty()) std::abort();
  return 0;
}
