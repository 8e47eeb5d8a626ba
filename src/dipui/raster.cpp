/*
 * Builds frames from one-pixel-thick fills, the corners being painted twice.
 */
#include "dipui/raster.h"

#include "video/draw.h"

namespace dipui {

void Outline(video::Image& image, video::Rect area, video::Color colour) {
  // With a width of 0, right would be X - 1 and its one-pixel column would land outside the area.
  if (area.W <= 0 || area.H <= 0) return;
  const int right = area.X + area.W - 1, bottom = area.Y + area.H - 1;
  video::Fill(image, {area.X, area.Y, area.W, 1}, colour);
  video::Fill(image, {area.X, bottom, area.W, 1}, colour);
  video::Fill(image, {area.X, area.Y, 1, area.H}, colour);
  video::Fill(image, {right, area.Y, 1, area.H}, colour);
}

void Box(video::Image& image, video::Rect area, video::Color fill, video::Color outline) {
  video::Fill(image, area, fill);
  // Comes last, since the fill covers the border too.
  Outline(image, area, outline);
}

}  // namespace dipui
