/*
 * Checks Fill, Blit and ClipBlit pixel by pixel. Each test first covers the target with a sentinel
 * colour, makes the call under test, then compares the whole image, so a write outside the
 * expected area fails as surely as a wrong pixel inside it. Sources for the copies encode their
 * own coordinates, which exposes a shifted read.
 */
#include "video/draw.h"

#include <gtest/gtest.h>

namespace video {
namespace {

// Every source pixel carries its own coordinates, so a copied pixel tells
// where it came from.
Image CoordImage(int w, int h) {
  Image img(w, h);
  // Blue 7 and alpha 100 to 102 keep every source pixel different from kSentinel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Set(x, y, {uint8_t(x), uint8_t(y), 7, uint8_t(100 + x % 3)});
  return img;
}

constexpr Color kSentinel{1, 2, 3, 4};

TEST(Draw, FillTouchesOnlyItsRectangleInsideTheImage) {
  struct Case {
    const char* Name;
    Rect Area;
    int X0, Y0, X1, Y1;  // the painted pixels: x0 <= x < x1, y0 <= y < y1
  };
  // Clipped example: x -2 with width 4 ends before column 2, so columns 0 and 1 are painted.
  const Case cases[] = {
      {"inside", {1, 2, 3, 2}, 1, 2, 4, 4},
      {"whole image", {0, 0, 6, 5}, 0, 0, 6, 5},
      {"over the left and top", {-2, -1, 4, 3}, 0, 0, 2, 2},
      {"over the right and bottom", {4, 3, 10, 10}, 4, 3, 6, 5},
      {"wholly outside", {-10, -10, 5, 5}, 0, 0, 0, 0},
      {"past the right edge", {6, 0, 2, 5}, 0, 0, 0, 0},
      {"empty", {1, 1, 0, 3}, 0, 0, 0, 0},
      {"negative size", {3, 3, -2, -2}, 0, 0, 0, 0},
  };
  // Alpha 0 must be stored as it is; a Fill that blended would fail here.
  constexpr Color kPaint{9, 8, 7, 0};
  for (const Case& c : cases) {
    Image img(6, 5);
    Fill(img, {0, 0, 6, 5}, kSentinel);
    Fill(img, c.Area, kPaint);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        bool in = x >= c.X0 && x < c.X1 && y >= c.Y0 && y < c.Y1;
        EXPECT_EQ(img.Get(x, y), in ? kPaint : kSentinel) << c.Name << " " << x << "," << y;
      }
  }
}

TEST(Draw, BlitCopiesRawPixelsIncludingAlpha) {
  Image src = CoordImage(10, 10);
  Image dst(8, 8);
  Fill(dst, {0, 0, 8, 8}, kSentinel);
  // Source corner (3, 4), size 4 by 2, target corner (1, 5).
  Blit(dst, src, 3, 4, 4, 2, 1, 5);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool in = x >= 1 && x < 5 && y >= 5 && y < 7;
      EXPECT_EQ(dst.Get(x, y), in ? src.Get(x - 1 + 3, y - 5 + 4) : kSentinel) << x << "," << y;
    }
}

TEST(Draw, ClipBlitKeepsOnlyTheWindowColumns) {
  struct Case {
    const char* Name;
    int Sx, W, Dx, Lo, Hi;
  };
  // In "cut both" the copy spans columns 2 to 13 but only 5 to 8 change; column 5 shows source
  // column 1 + 5 - 2 = 4, so cutting the left must also advance the source.
  const Case cases[] = {
      {"inside", 2, 5, 4, 0, 20},      {"cut left", 0, 8, 2, 5, 20},       {"cut right", 0, 8, 10, 0, 14},
      {"cut both", 1, 12, 2, 5, 9},    {"all left", 0, 4, 0, 4, 20},       {"all right", 0, 4, 14, 0, 14},
      {"window empty", 0, 8, 2, 6, 6}, {"exactly window", 3, 6, 5, 5, 11},
  };
  const Image src = CoordImage(24, 6);
  for (const Case& c : cases) {
    Image dst(20, 6);
    Fill(dst, {0, 0, 20, 6}, kSentinel);
    ClipBlit(dst, src, c.Sx, 1, c.W, 3, c.Dx, 2, c.Lo, c.Hi);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 20; ++x) {
        bool in = y >= 2 && y < 5 && x >= c.Dx && x < c.Dx + c.W && x >= c.Lo && x < c.Hi;
        EXPECT_EQ(dst.Get(x, y), in ? src.Get(c.Sx + x - c.Dx, y - 2 + 1) : kSentinel)
            << c.Name << " " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace video
