/*
 * Fingerprints a ROM set and maps a Region to its array.
 */
#include "assets/roms.h"

#include "common/checksum.h"

namespace assets {

// Each hash seeds the next, so reordering the regions would change the identity that save states
// and recordings carry.
uint64_t Identity(const Roms& roms) {
  uint64_t hash = common::Fnv1a64(roms.Main);
  hash = common::Fnv1a64(roms.Sound, hash);
  hash = common::Fnv1a64(roms.Gfx, hash);
  return common::Fnv1a64(roms.Prom, hash);
}

std::span<uint8_t> RegionBytes(Roms& roms, Region region) {
  switch (region) {
    case Region::kMain:
      return roms.Main;
    case Region::kSound:
      return roms.Sound;
    case Region::kGfx:
      return roms.Gfx;
    case Region::kProm:
      return roms.Prom;
  }
  return {};
}

}  // namespace assets
