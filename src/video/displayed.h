#pragma once

#include <cstdint>
#include <span>

#include "video/image.h"
#include "video/rect.h"

namespace video {

// Where a picture lands on a window's surface and what the window shades
// over it: each picture pixel (x, y) covers the surface from
// (x * ScaleX + OffsetX, y * ScaleY + OffsetY), one scaled pixel wide and
// high, and every Shaded rectangle (in surface pixels) has black blended in
// at opacity ShadeAlpha (255: black).
struct Placement {
  double ScaleX = 1, ScaleY = 1;
  double OffsetX = 0, OffsetY = 0;
  std::span<const Rect> Shaded{};
  uint8_t ShadeAlpha = 0;
};

// picture as a window of w by h pixels shows it when placed as at says: black
// around it, each surface pixel the picture pixel under its centre, with the
// shading blended over it as the renderer does. A size under 1 counts as 1.
Image AsDisplayed(const Image& picture, int w, int h, const Placement& at);

}  // namespace video
