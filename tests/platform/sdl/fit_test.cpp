#include "platform/sdl/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace platform::sdl {
namespace {

TEST(SurfaceFit, PlacesTheSurfaceInTheDrawable) {
  struct Case {
    int WinW, WinH, OutW, OutH;
    Size Surface;
    double Scale, OffX, OffY;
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
    auto f = SurfaceFit::Make(c.WinW, c.WinH, c.OutW, c.OutH, c.Surface);
    EXPECT_DOUBLE_EQ(f.Scale, c.Scale) << c.OutW << "x" << c.OutH;
    EXPECT_DOUBLE_EQ(f.OffX, c.OffX) << c.OutW << "x" << c.OutH;
    EXPECT_DOUBLE_EQ(f.OffY, c.OffY) << c.OutW << "x" << c.OutH;
  }
}

TEST(SurfaceFit, ADrawableMeasuredThroughAFractionalScaleIsDrawnUnscaled) {
  // A window of w by h points on a display of the given scale; the surface
  // is what a game asks for when it measures the drawable as the cabinet
  // does: the points times the drawable's ratio to them, truncated.
  struct Case {
    int W, H;
    double Scale;
  };
  const Case cases[] = {
      {641, 481, 2.25},   // drawable 1442 by 1082, surface 1441 by 1082
      {333, 222, 1.5},    // 500 by 333, surface 499 by 333
      {641, 361, 1.75},   // 1122 by 632, surface 1122 by 631
      {799, 599, 1.25},   // 999 by 749, surface 999 by 748
      {640, 480, 1.25},   // exact
      {1152, 648, 1.5},   // exact
      {1024, 768, 1.0},   // no scaling at all
      {1153, 649, 1.75},  // 2018 by 1136, surface 2018 by 1135
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " points at " << c.Scale);
    const int outW = int(std::lround(c.W * c.Scale)), outH = int(std::lround(c.H * c.Scale));
    const double ratio = double(outW) / c.W;
    const Size surface{int(c.W * ratio), int(c.H * ratio)};
    ASSERT_LE(std::abs(outW - surface.W), 1);
    ASSERT_LE(std::abs(outH - surface.H), 1);
    const auto f = SurfaceFit::Make(c.W, c.H, outW, outH, surface);
    EXPECT_EQ(f.Place(surface.W, surface.H, {}), (SurfaceFit::Rect{0, 0, double(surface.W), double(surface.H)}));
    // The mouse lands where the picture is: the window's corner on pixel 0,
    // and its far edge on the drawable's.
    EXPECT_EQ(f.FromWindow(0, 0).X, 0);
    EXPECT_DOUBLE_EQ(f.FromWindow(c.W, c.H).X, outW);
  }
}

TEST(SurfaceFit, ASurfaceMoreThanAPixelOffIsFittedAsEver) {
  // Only the rounding of a measured drawable is forgiven: a surface two or
  // more pixels short in either direction, or a much smaller one, is scaled
  // and centred as ever.
  struct Case {
    int OutW, OutH;
    Size Surface;
    SurfaceFit::Rect Want;
  };
  const Case cases[] = {
      {1000, 750, {998, 750}, {1, 0, 998, 750}},      // two short across: centred
      {1000, 750, {1000, 747}, {0, 1.5, 1000, 747}},  // three short down: centred on the half pixel
      {1442, 1082, {721, 541}, {0, 0, 1442, 1082}},   // half the size: doubled
      {960, 720, {320, 240}, {0, 0, 960, 720}},       // the error screen
      {1000, 720, {320, 240}, {20, 0, 960, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Surface.W << "x" << c.Surface.H << " in " << c.OutW << "x" << c.OutH);
    const auto f = SurfaceFit::Make(c.OutW, c.OutH, c.OutW, c.OutH, c.Surface);
    EXPECT_EQ(f.Place(c.Surface.W, c.Surface.H, {}), c.Want);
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
