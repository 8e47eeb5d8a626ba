#pragma once

namespace video {

// An integer rectangle in pixels of an image.
struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;

  // True when (x, y) lies inside: X <= x < X + W and Y <= y < Y + H.
  bool Contains(int x, int y) const { return X <= x && x < X + W && Y <= y && y < Y + H; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace video
