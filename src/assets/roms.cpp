#include "assets/roms.h"

namespace assets {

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
