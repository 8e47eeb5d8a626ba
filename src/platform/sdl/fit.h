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
struct SurfaceFit {
  int WinW = 0, WinH = 0;  // the window, in points
  int OutW = 0, OutH = 0;  // the drawable, in physical pixels
  Size Surface;            // the drawing surface, in its own pixels
  // A surface pixel p lands on drawable pixel Off + p * Scale.
  double Scale = 1;
  double OffX = 0, OffY = 0;

  static SurfaceFit Make(int winW, int winH, int outW, int outH, Size surface);

  // A window position (points) on the surface, in surface pixels.
  Point FromWindow(double x, double y) const;
};

}  // namespace platform::sdl
