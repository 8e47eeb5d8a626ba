/*
 * Works backwards from the window: each surface pixel looks up the picture pixel under its centre,
 * then the shaded rectangles darken the result in place.
 */
#include "video/displayed.h"

#include <algorithm>
#include <cmath>

namespace video {

Image AsDisplayed(const Image& picture, int w, int h, const Placement& at) {
  Image shown(std::max(w, 1), std::max(h, 1));
  for (int y = 0; y < shown.H; y++) {
    // floor rather than a bare cast, which would turn -0.5 into 0 and stretch the picture's edge
    // into the border.
    const int sy = static_cast<int>(std::floor((y + 0.5 - at.OffsetY) / at.ScaleY));
    for (int x = 0; x < shown.W; x++) {
      const int sx = static_cast<int>(std::floor((x + 0.5 - at.OffsetX) / at.ScaleX));
      if (sx < 0 || sy < 0 || sx >= picture.W || sy >= picture.H) {
        shown.Set(x, y, {0, 0, 0, 255});
      } else {
        shown.Set(x, y, picture.Get(sx, sy));
      }
    }
  }
  const int keep = 255 - at.ShadeAlpha;
  for (const Rect& r : at.Shaded) {
    for (int y = std::max(r.Y, 0); y < std::min(r.Y + r.H, shown.H); y++) {
      for (int x = std::max(r.X, 0); x < std::min(r.X + r.W, shown.W); x++) {
        Color c = shown.Get(x, y);
        // Adding 127 rounds to the nearest value: 100 at keep 155 gives 61, not 60.
        c.R = static_cast<uint8_t>((c.R * keep + 127) / 255);
        c.G = static_cast<uint8_t>((c.G * keep + 127) / 255);
        c.B = static_cast<uint8_t>((c.B * keep + 127) / 255);
        shown.Set(x, y, c);
      }
    }
  }
  return shown;
}

}  // namespace video
