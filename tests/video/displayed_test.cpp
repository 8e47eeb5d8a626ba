#include "video/displayed.h"

#include <gtest/gtest.h>

namespace video {
namespace {

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kA{200, 100, 50, 255}, kB{10, 20, 30, 255}, kC{255, 255, 255, 255}, kD{1, 2, 3, 255};

Image TwoByTwo() {
  Image picture(2, 2);
  picture.Set(0, 0, kA);
  picture.Set(1, 0, kB);
  picture.Set(0, 1, kC);
  picture.Set(1, 1, kD);
  return picture;
}

// Each surface pixel shows the picture pixel under its centre: with a scale
// of 2 by 3 and an offset of (1, 0.5), column 0 and rows 6 and up fall
// outside the picture, and the shaded rectangle, partly off the surface,
// darkens what it covers and nothing else.
TEST(AsDisplayed, PlacesEveryPixelByItsCentreAndShadesOverIt) {
  const Rect shaded[] = {{-3, 2, 5, 1}};
  const Image shown = AsDisplayed(
      TwoByTwo(), 7, 8, {.ScaleX = 2, .ScaleY = 3, .OffsetX = 1, .OffsetY = 0.5, .Shaded = shaded, .ShadeAlpha = 128});
  ASSERT_EQ(shown.W, 7);
  ASSERT_EQ(shown.H, 8);
  const Color darkA{100, 50, 25, 255};  // 200 * 127 / 255, rounded
  const Color rows[8][7] = {
      {kBlack, kA, kA, kB, kB, kBlack, kBlack},
      {kBlack, kA, kA, kB, kB, kBlack, kBlack},
      {kBlack, darkA, kA, kB, kB, kBlack, kBlack},
      {kBlack, kC, kC, kD, kD, kBlack, kBlack},
      {kBlack, kC, kC, kD, kD, kBlack, kBlack},
      {kBlack, kC, kC, kD, kD, kBlack, kBlack},
      {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack},
      {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack},
  };
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 7; x++) EXPECT_EQ(shown.Get(x, y), rows[y][x]) << "at (" << x << ", " << y << ")";
  }
}

TEST(AsDisplayed, AnEmptySurfaceGivesOnePixel) {
  const Image shown = AsDisplayed(TwoByTwo(), 0, -3, {});
  EXPECT_EQ(shown.W, 1);
  EXPECT_EQ(shown.H, 1);
  EXPECT_EQ(shown.Get(0, 0), kA);
}

}  // namespace
}  // namespace video
