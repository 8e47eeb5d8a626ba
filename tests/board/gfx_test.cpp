#include "board/gfx.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace board {
namespace {

// A single set bit of the graphics ROM lights exactly one tile pixel and one
// sprite pixel: value 2 from the first half of the ROM (plane 0), value 1
// from the second half (plane 1).
TEST(Gfx, OneROMBitLightsOnePixelOfATileAndOfASprite) {
  struct Case {
    int Byte, Bit;  // position in the plane
    int Tile, Tx, Ty;
    int Sprite, Sx, Sy;
  };
  const Case cases[] = {
      {0, 7, 0, 0, 0, 0, 0, 0},         // first pixel of everything
      {43, 0, 5, 7, 3, 1, 15, 3},       // tile 5 pixel (7, 3): bit 0 of byte 8t + 3
      {40, 7, 5, 0, 0, 1, 8, 0},        // sprite 1 (8, 0): its top-right block starts at byte 40
      {48, 7, 6, 0, 0, 1, 0, 8},        // sprite 1 (0, 8): bottom-left block at byte 48
      {60, 3, 7, 4, 4, 1, 12, 12},      // bottom-right block
      {2047, 0, 255, 7, 7, 63, 15, 15}  // last pixel of the plane
  };
  for (const Case& c : cases) {
    for (int plane = 0; plane < 2; ++plane) {
      std::array<uint8_t, 4096> rom{};
      rom[plane * 2048 + c.Byte] = static_cast<uint8_t>(1 << c.Bit);
      const auto g = std::make_unique<Gfx>(rom, std::array<uint8_t, 32>{});
      const uint8_t want = plane == 0 ? 2 : 1;
      int lit = 0;
      for (int t = 0; t < kTileCount; ++t)
        for (int i = 0; i < 64; ++i)
          if (g->Tiles[t][i] != 0) {
            ++lit;
            EXPECT_EQ(t, c.Tile) << "byte " << c.Byte;
            EXPECT_EQ(i, c.Ty * 8 + c.Tx) << "byte " << c.Byte;
            EXPECT_EQ(g->Tiles[t][i], want);
          }
      for (int s = 0; s < kSpriteCount; ++s)
        for (int i = 0; i < 256; ++i)
          if (g->Sprites[s][i] != 0) {
            ++lit;
            EXPECT_EQ(s, c.Sprite) << "byte " << c.Byte;
            EXPECT_EQ(i, c.Sy * 16 + c.Sx) << "byte " << c.Byte;
            EXPECT_EQ(g->Sprites[s][i], want);
          }
      EXPECT_EQ(lit, 2) << "byte " << c.Byte << " plane " << plane;
    }
  }
}

// With arbitrary ROM contents every tile row is one byte per plane, leftmost
// pixel in bit 7, and every sprite is four tiles: top-left, top-right,
// bottom-left, bottom-right.
TEST(Gfx, TilesAreBytesAndSpritesAreFourTiles) {
  std::array<uint8_t, 4096> rom{};
  std::mt19937 rng(7);
  for (auto& b : rom) b = static_cast<uint8_t>(rng());
  const auto g = std::make_unique<Gfx>(rom, std::array<uint8_t, 32>{});
  for (int t = 0; t < kTileCount; ++t)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int hi = rom[8 * t + y] >> (7 - x) & 1, lo = rom[2048 + 8 * t + y] >> (7 - x) & 1;
        ASSERT_EQ(g->Tiles[t][y * 8 + x], 2 * hi + lo) << "tile " << t << " " << x << "," << y;
      }
  for (int s = 0; s < kSpriteCount; ++s)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int tile = 4 * s + (y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0);
        ASSERT_EQ(g->Sprites[s][y * 16 + x], g->Tiles[tile][(y % 8) * 8 + x % 8]) << "sprite " << s;
      }

  // decode on its own: element counts follow from the plane size.
  EXPECT_EQ(DecodeElements(rom, 8).size(), 256u);
  EXPECT_EQ(DecodeElements(rom, 16).size(), 64u);
  EXPECT_EQ(DecodeElements(std::span(rom).first(64), 8).size(), 4u);
  EXPECT_TRUE(DecodeElements(rom, 4).empty());
}

TEST(Gfx, PaletteLevelsOfTheResistorNetworks) {
  struct Case {
    uint8_t Prom;
    video::Color Want;
  };
  const Case cases[] = {
      {0x00, {0, 0, 0, 255}},     {0x01, {29, 0, 0, 255}},  {0x02, {62, 0, 0, 255}},  {0x03, {91, 0, 0, 255}},
      {0x04, {133, 0, 0, 255}},   {0x05, {162, 0, 0, 255}}, {0x06, {195, 0, 0, 255}}, {0x07, {224, 0, 0, 255}},
      {0x08, {0, 29, 0, 255}},    {0x10, {0, 62, 0, 255}},  {0x18, {0, 91, 0, 255}},  {0x20, {0, 133, 0, 255}},
      {0x28, {0, 162, 0, 255}},   {0x30, {0, 195, 0, 255}}, {0x38, {0, 224, 0, 255}}, {0x40, {0, 0, 69, 255}},
      {0x80, {0, 0, 148, 255}},   {0xC0, {0, 0, 217, 255}}, {0x41, {29, 0, 69, 255}}, {0xFF, {224, 224, 217, 255}},
      {0x9A, {62, 91, 148, 255}},
  };
  std::array<uint8_t, 32> prom{};
  for (size_t i = 0; i < std::size(cases); ++i) prom[i] = cases[i].Prom;
  const auto g = std::make_unique<Gfx>(std::array<uint8_t, 4096>{}, prom);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const video::Color got = g->Palette[i];
    EXPECT_EQ(got, cases[i].Want) << "PROM byte " << int(cases[i].Prom) << " gave " << int(got.R) << "," << int(got.G)
                                  << "," << int(got.B) << "," << int(got.A);
  }
}

TEST(Gfx, StarTableFromTheShiftRegister) {
  const auto g = std::make_unique<Gfx>(std::array<uint8_t, 4096>{}, std::array<uint8_t, 32>{});
  for (int k = 0; k < 6; ++k) EXPECT_EQ(g->Stars[k], 0x3F) << k;
  EXPECT_EQ(g->Stars[503], 0x98);
  EXPECT_EQ(g->Stars[655], 0x85);

  int stars = 0, first = -1;
  std::set<int> colours;
  for (int k = 0; k < kStarCount; ++k) {
    ASSERT_EQ(g->Stars[k] & 0x40, 0) << k;
    if (g->Stars[k] & 0x80) {
      if (first < 0) first = k;
      ++stars;
      colours.insert(g->Stars[k] & 0x3F);
    }
  }
  EXPECT_EQ(stars, 256);
  EXPECT_EQ(first, 503);
  EXPECT_EQ(colours.size(), 64u);
}

TEST(Gfx, StarColours) {
  struct Case {
    int Index;
    video::Color Want;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 255}},        {1, {0, 0, 214, 255}},        {2, {0, 0, 194, 255}},      {3, {0, 0, 255, 255}},
      {4, {0, 214, 0, 255}},      {8, {0, 194, 0, 255}},        {16, {214, 0, 0, 255}},     {32, {194, 0, 0, 255}},
      {0x18, {214, 194, 0, 255}}, {0x2D, {194, 255, 214, 255}}, {63, {255, 255, 255, 255}},
  };
  const auto g = std::make_unique<Gfx>(std::array<uint8_t, 4096>{}, std::array<uint8_t, 32>{});
  for (const Case& c : cases) {
    const video::Color got = g->StarColors[c.Index];
    EXPECT_EQ(got, c.Want) << "colour " << c.Index << " gave " << int(got.R) << "," << int(got.G) << "," << int(got.B);
  }
}

}  // namespace
}  // namespace board
