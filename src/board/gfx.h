#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "assets/roms.h"
#include "video/image.h"

namespace board {

// Sizes of the video circuit's tables.
inline constexpr int kTileCount = 256;      // 8 x 8 tiles in the graphics ROM
inline constexpr int kSpriteCount = 64;     // 16 x 16 sprites, the same bytes seen another way
inline constexpr int kStarCount = 0x1FFFF;  // period of the 17-bit star shift register

// The graphics ROM and colour PROM decoded once into ready-to-draw tables.
// Pixel values are 0-3, 0 being transparent; value p of an element drawn in
// colour group g takes Palette[g * 4 + p].
struct Gfx {
  // Decodes the graphics ROM and colour PROM. The record is large (about
  // 160 KiB): owners keep it on the heap.
  Gfx(const std::array<uint8_t, 4096>& gfxRom, const std::array<uint8_t, 32>& prom);
  explicit Gfx(const assets::Roms& roms) : Gfx(roms.Gfx, roms.Prom) {}

  std::array<std::array<uint8_t, 64>, kTileCount> Tiles{};       // index y * 8 + x
  std::array<std::array<uint8_t, 256>, kSpriteCount> Sprites{};  // index y * 16 + x
  std::array<video::Color, 32> Palette{};
  // Star field: bit 7 = a star is here, bits 0-5 = its StarColors index.
  std::array<uint8_t, kStarCount> Stars{};
  std::array<video::Color, 64> StarColors{};
};

// Splits planar graphics data into n x n elements (n = 8 or 16) of pixel
// values 0-3 in row-major order. Plane 0 is the first half of the data and
// gives the high bit of each pixel, plane 1 the second half the low bit.
// Other element sizes give an empty list.
std::vector<std::vector<uint8_t>> DecodeElements(std::span<const uint8_t> data, int n);

}  // namespace board
