#include "assets/roms.h"

namespace assets {

std::span<uint8_t> RegionBytes(ROMs& roms, Region r) {
  switch (r) {
    case Region::Main:
      return roms.Main;
    case Region::Sound:
      return roms.Sound;
    case Region::Gfx:
      return roms.Gfx;
    case Region::PROM:
      return roms.PROM;
  }
  return {};
}

}  // namespace assets
