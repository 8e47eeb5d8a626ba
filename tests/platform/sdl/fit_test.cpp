#include "platform/sdl/fit.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

TEST(SurfaceFit, PlacesTheSurfaceInTheDrawable) {
  struct Case {
    int winW, winH, outW, outH;
    Size surface;
    double scale, offX, offY;
  };
  const Case cases[] = {
      // The cabinet asks for the drawable itself.
      {1152, 648, 1152, 648, {1152, 648}, 1, 0, 0},
      {1152, 648, 2304, 1296, {2304, 1296}, 1, 0, 0},  // a high-DPI display
      // The error screen: 320 by 240 filling its 960 by 720 window.
      {960, 720, 960, 720, {320, 240}, 3, 0, 0},
      // Resized out of shape: fit and centre, never stretch.
      {1000, 720, 1000, 720, {320, 240}, 3, 20, 0},
      {960, 900, 960, 900, {320, 240}, 3, 0, 90},
      {100, 100, 100, 100, {320, 240}, 100.0 / 320, 0, (100 - 75) / 2.0},
      // A surface of nothing is taken as one pixel; a window of nothing (minimised) as scale 1.
      {10, 10, 10, 10, {0, 0}, 10, 0, 0},
      {0, 0, 0, 0, {320, 240}, 1, -160, -120},
  };
  for (const auto& c : cases) {
    auto f = SurfaceFit::Make(c.winW, c.winH, c.outW, c.outH, c.surface);
    EXPECT_DOUBLE_EQ(f.Scale, c.scale) << c.outW << "x" << c.outH;
    EXPECT_DOUBLE_EQ(f.OffX, c.offX) << c.outW << "x" << c.outH;
    EXPECT_DOUBLE_EQ(f.OffY, c.offY) << c.outW << "x" << c.outH;
  }
}

TEST(SurfaceFit, WindowPositionsInSurfacePixels) {
  // Mouse positions come in window points; the game wants surface pixels.
  auto hidpi = SurfaceFit::Make(1152, 648, 2304, 1296, {2304, 1296});
  auto p = hidpi.FromWindow(100.5, 50);
  EXPECT_DOUBLE_EQ(p.X, 201);
  EXPECT_DOUBLE_EQ(p.Y, 100);

  auto err = SurfaceFit::Make(1000, 720, 1000, 720, {320, 240});
  p = err.FromWindow(20, 0);
  EXPECT_DOUBLE_EQ(p.X, 0);
  EXPECT_DOUBLE_EQ(p.Y, 0);
  p = err.FromWindow(980, 720);
  EXPECT_DOUBLE_EQ(p.X, 320);
  EXPECT_DOUBLE_EQ(p.Y, 240);
  p = err.FromWindow(5, 3);  // in the black border: outside the surface
  EXPECT_DOUBLE_EQ(p.X, -5);
  EXPECT_DOUBLE_EQ(p.Y, 1);
}

}  // namespace
}  // namespace platform::sdl
