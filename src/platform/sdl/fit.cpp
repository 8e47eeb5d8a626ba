#include "platform/sdl/fit.h"

#include <algorithm>
#include <cstdlib>

namespace platform::sdl {

SurfaceFit SurfaceFit::Make(int winW, int winH, int outW, int outH, Size surface) {
  SurfaceFit f;
  f.WinW = winW;
  f.WinH = winH;
  f.OutW = outW;
  f.OutH = outH;
  f.Surface = {std::max(surface.W, 1), std::max(surface.H, 1)};
  if (std::abs(outW - f.Surface.W) <= 1 && std::abs(outH - f.Surface.H) <= 1) {
    // A game that asked for the drawable through a fractional display scale
    // may be a pixel off by rounding. Scaled by 1.0007 or moved by half a
    // pixel its picture would blur, so it is drawn pixel for pixel instead.
    return f;
  }
  f.Scale = std::min(double(outW) / f.Surface.W, double(outH) / f.Surface.H);
  if (!(f.Scale > 0)) f.Scale = 1;  // a minimised window has no drawable
  f.OffX = (outW - f.Surface.W * f.Scale) / 2;
  f.OffY = (outH - f.Surface.H * f.Scale) / 2;
  return f;
}

SurfaceFit::Rect SurfaceFit::Place(int w, int h, const DrawOptions& opts) const {
  return {OffX + opts.TX * Scale, OffY + opts.TY * Scale, w * opts.ScaleX * Scale, h * opts.ScaleY * Scale};
}

Point SurfaceFit::FromWindow(double x, double y) const {
  double rx = WinW > 0 ? double(OutW) / WinW : 1;
  double ry = WinH > 0 ? double(OutH) / WinH : 1;
  return {(x * rx - OffX) / Scale, (y * ry - OffY) / Scale};
}

}  // namespace platform::sdl
