#include "dipui/raster.h"

#include <algorithm>

namespace dipui {

void Fill(video::Image& img, Rect r, video::Color colour) {
  const int x0 = std::max(r.X, 0), x1 = std::min(r.X + r.W, img.W);
  const int y0 = std::max(r.Y, 0), y1 = std::min(r.Y + r.H, img.H);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) img.Set(x, y, colour);
  }
}

void Outline(video::Image& img, Rect r, video::Color colour) {
  if (r.W <= 0 || r.H <= 0) return;
  const int right = r.X + r.W - 1, bottom = r.Y + r.H - 1;
  Fill(img, {r.X, r.Y, r.W, 1}, colour);
  Fill(img, {r.X, bottom, r.W, 1}, colour);
  Fill(img, {r.X, r.Y, 1, r.H}, colour);
  Fill(img, {right, r.Y, 1, r.H}, colour);
}

void Box(video::Image& img, Rect r, video::Color fill, video::Color outline) {
  Fill(img, r, fill);
  Outline(img, r, outline);
}

}  // namespace dipui
