#pragma once

#include "platform/game.h"
#include "platform/input.h"

namespace platform::sdl {

// How the drawing surface that Layout asked for sits in the window. SDL
// reports window positions in points and the drawable in physical pixels
// (more of them than points on a high-DPI display); the surface is scaled
// to fit the drawable, keeping its shape, and centred. For the cabinet,
// whose surface is the drawable itself, the scale is 1 and nothing moves;
// a small logical surface (the error screen's 320 by 240) is blown up.
// A surface within one pixel of the drawable in both directions is taken for
// the drawable measured through a fractional display scale (641 points at
// 2.25 make a drawable of 1442 pixels, and 641 times 1442/641 may come out as
// 1441): it too is drawn unscaled from the corner, pixel for pixel, leaving
// the odd row or column black or cut.
struct SurfaceFit {
  int WinW = 0, WinH = 0;  // the window, in points
  int OutW = 0, OutH = 0;  // the drawable, in physical pixels
  Size Surface;            // the drawing surface, in its own pixels
  // A surface pixel p lands on drawable pixel Off + p * Scale.
  double Scale = 1;
  double OffX = 0, OffY = 0;

  static SurfaceFit Make(int winW, int winH, int outW, int outH, Size surface);

  // Where a texture of w by h pixels drawn with opts lands on the drawable,
  // in physical pixels. A negative width or height is a mirrored picture
  // extending left or up from X, Y.
  struct Rect {
    double X = 0, Y = 0, W = 0, H = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
  };
  Rect Place(int w, int h, const DrawOptions& opts) const;

  // A window position (points) on the surface, in surface pixels.
  Point FromWindow(double x, double y) const;
};

}  // namespace platform::sdl
