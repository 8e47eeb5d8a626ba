/*
 * Checks how Landscape builds a wide canvas from a 224x256 picture and a HUD image of the same
 * size. The sources are painted so that a pixel's colour tells where it came from, and a table of
 * canvas ranges says which source pixel belongs where. One test walks the whole canvas against
 * that table, and another compares fixed pairs that don't rely on its formulas. The last two cover
 * the dividers and the sizes that must be refused.
 */
#include "video/landscape.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "video/draw.h"

namespace video {
namespace {

// Pixels carry their own coordinates and a tag for the image they belong to,
// so every canvas pixel can be traced back to its source.
constexpr uint8_t kPictureTag = 0xA0, kHudTag = 0xB0;

// Both coordinates fit a byte (x ends at 223, y at 255), so no two pixels of one image share a
// colour.
Image Tagged(uint8_t tag) {
  Image img(224, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 224; ++x) img.Set(x, y, {uint8_t(x), uint8_t(y), tag, 255});
  return img;
}

// Want receives canvas coordinates, not offsets into the region, so a formula that reads a source
// has to subtract the region's origin itself.
struct Region {
  const char* Name;
  int X0, Y0, X1, Y1;  // inclusive canvas bounds
  std::function<Color(int x, int y)> Want;
};

Color HudAt(int x, int y) { return {uint8_t(x), uint8_t(y), kHudTag, 255}; }

// Where every piece of the landscape frame lands, as canvas ranges.
std::vector<Region> Layout() {
  // "c squeezed" takes every second source column: canvas columns 6 to 69 read HUD columns 64 to
  // 190. "cells" stacks six 32x16 HUD blocks that lie side by side: at y = 132 the block is (132 -
  // 116) / 16 = 1, so x = 328 reads HUD column 16 + 32 = 48, row 24.
  return {
      {"picture", 80, 8, 303, 207,
       [](int x, int y) {
         return Color{uint8_t(x - 80), uint8_t(y + 32), kPictureTag, 255};
       }},
      {"a", 0, 4, 71, 19, [](int x, int y) { return HudAt(x, y - 4); }},
      {"b", 4, 166, 39, 173, [](int x, int y) { return HudAt(x + 20, y + 74); }},
      {"c squeezed", 6, 175, 69, 182, [](int x, int y) { return HudAt(64 + 2 * (x - 6), y + 65); }},
      {"d", 2, 186, 78, 193, [](int x, int y) { return HudAt(x - 2, y + 62); }},
      {"e", 305, 4, 383, 19, [](int x, int y) { return HudAt(x - 233, y - 4); }},
      {"f", 305, 24, 369, 39, [](int x, int y) { return HudAt(x - 146, y - 24); }},
      {"g", 305, 106, 383, 113, [](int x, int y) { return HudAt(x - 161, y + 142); }},
      {"cells", 328, 116, 359, 211,
       [](int x, int y) { return HudAt(16 + 32 * ((y - 116) / 16) + x - 328, 24 + (y - 116) % 16); }},
      {"divider left", 79, 0, 79, 215, [](int, int) { return kDividerColor; }},
      {"divider right", 304, 0, 304, 215, [](int, int) { return kDividerColor; }},
  };
}

TEST(Landscape, EveryCanvasPixelComesFromItsPieceOrIsBackground) {
  const Image picture = Tagged(kPictureTag), hud = Tagged(kHudTag);
  Image canvas(kLandscapeW, kLandscapeH);
  Fill(canvas, {0, 0, kLandscapeW, kLandscapeH}, {9, 9, 9, 9});  // stale content from the last frame
  Landscape(canvas, picture, hud);

  const auto regions = Layout();
  int mismatches = 0;
  for (int y = 0; y < kLandscapeH; ++y)
    for (int x = 0; x < kLandscapeW; ++x) {
      // Stays empty where no region matches; the pixel must then be background, so stale content
      // left there counts as a mismatch.
      std::optional<Color> want;
      const char* from = "background";
      for (const Region& r : regions) {
        if (x < r.X0 || x > r.X1 || y < r.Y0 || y > r.Y1) continue;
        ASSERT_FALSE(want.has_value()) << "pieces overlap at " << x << "," << y;
        want = r.Want(x, y);
        from = r.Name;
      }
      const Color got = canvas.Get(x, y);
      // Only a mismatch raises the count, and just the first ten are reported; the check after the
      // loops still sees the total.
      if (got != want.value_or(kLandscapeBackground) && ++mismatches <= 10) {
        ADD_FAILURE() << from << " at " << x << "," << y << ": got " << int(got.R) << "," << int(got.G) << ","
                      << int(got.B) << "," << int(got.A);
      }
    }
  EXPECT_EQ(mismatches, 0);
}

TEST(Landscape, KnownPixelPairs) {
  const Image picture = Tagged(kPictureTag), hud = Tagged(kHudTag);
  Image canvas(kLandscapeW, kLandscapeH);
  Landscape(canvas, picture, hud);
  struct Pair {
    int Cx, Cy;
    const Image* Src;
    int Sx, Sy;
  };
  const Pair pairs[] = {
      {80, 8, &picture, 0, 40},  {303, 207, &picture, 223, 239}, {6, 175, &hud, 64, 240},  {7, 175, &hud, 66, 240},
      {69, 182, &hud, 190, 247}, {305, 24, &hud, 159, 0},        {78, 193, &hud, 76, 255}, {383, 113, &hud, 222, 255},
      {328, 116, &hud, 16, 24},  {328, 132, &hud, 48, 24},       {328, 148, &hud, 80, 24}, {328, 164, &hud, 112, 24},
      {328, 180, &hud, 144, 24}, {359, 211, &hud, 207, 39},
  };
  for (const Pair& p : pairs) EXPECT_EQ(canvas.Get(p.Cx, p.Cy), p.Src->Get(p.Sx, p.Sy)) << p.Cx << "," << p.Cy;
}

TEST(Landscape, BlackHUDLeavesPanelsBlackButTheDividers) {
  Image picture(224, 256), hud(224, 256);
  Fill(picture, {0, 0, 224, 256}, {200, 100, 50, 255});
  Fill(hud, {0, 0, 224, 256}, kLandscapeBackground);
  Image canvas(kLandscapeW, kLandscapeH);
  Landscape(canvas, picture, hud);
  // Columns 78 and 305 touch the dividers, so a divider drawn one pixel too wide fails here.
  for (int y = 0; y < kLandscapeH; ++y)
    for (int x : {0, 40, 78, 305, 340, 383}) EXPECT_EQ(canvas.Get(x, y), kLandscapeBackground) << x << "," << y;
  for (int y = 0; y < kLandscapeH; ++y) {
    EXPECT_EQ(canvas.Get(79, y), kDividerColor);
    EXPECT_EQ(canvas.Get(304, y), kDividerColor);
  }
}

TEST(Landscape, ImagesTooSmallLeaveTheCanvasUntouched) {
  // One row short of the 256 the sources need, to sit right at the limit.
  const Image picture = Tagged(kPictureTag), hud = Tagged(kHudTag), tooShort(224, 255);
  Image canvas(kLandscapeW, kLandscapeH);
  Fill(canvas, {0, 0, kLandscapeW, kLandscapeH}, {9, 9, 9, 9});
  const auto before = canvas.Pix;
  Landscape(canvas, tooShort, hud);
  Landscape(canvas, picture, tooShort);
  LandscapeFrame(canvas, tooShort);
  EXPECT_EQ(canvas.Pix, before);
  Image small(kLandscapeW - 1, kLandscapeH);
  const auto smallBefore = small.Pix;
  Landscape(small, picture, hud);
  LandscapeDividers(small);
  EXPECT_EQ(small.Pix, smallBefore);
}

}  // namespace
}  // namespace video
