#pragma once

#include <algorithm>
#include <ostream>
#include <string>

#include "video/image.h"
#include "video/rect.h"

namespace video {

inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.X << ", " << r.Y << ", " << r.W << ", " << r.H << "}";
}

}  // namespace video

namespace dipui::testing {

using video::Rect;

// The pixels of r in colour c as rows of '#' and '.', joined by '/', the way
// the glyphs are written down.
inline std::string Art(const video::Image& img, Rect r, video::Color c) {
  std::string out;
  for (int y = r.Y; y < r.Y + r.H; ++y) {
    if (y > r.Y) out += '/';
    for (int x = r.X; x < r.X + r.W; ++x) out += img.Get(x, y) == c ? '#' : '.';
  }
  return out;
}

// The smallest rectangle holding every pixel of colour c inside r; empty
// (W = H = 0) when there is none.
inline Rect Bounds(const video::Image& img, Rect r, video::Color c) {
  int x0 = r.X + r.W, y0 = r.Y + r.H, x1 = r.X - 1, y1 = r.Y - 1;
  for (int y = r.Y; y < r.Y + r.H; ++y) {
    for (int x = r.X; x < r.X + r.W; ++x) {
      if (img.Get(x, y) != c) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Number of pixels of colour c inside r.
inline int Count(const video::Image& img, Rect r, video::Color c) {
  int n = 0;
  for (int y = r.Y; y < r.Y + r.H; ++y) {
    for (int x = r.X; x < r.X + r.W; ++x) n += img.Get(x, y) == c;
  }
  return n;
}

}  // namespace dipui::testing
