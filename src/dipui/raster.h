#pragma once

#include "dipui/rect.h"
#include "video/image.h"

namespace dipui {

// Rectangle drawing that clips to the image. Pixels are replaced, alpha
// included; nothing is blended.

// Every pixel of r inside the image becomes colour.
void Fill(video::Image& img, Rect r, video::Color colour);

// A one-pixel frame on the border rows and columns of r; pixels outside the
// image are skipped.
void Outline(video::Image& img, Rect r, video::Color colour);

// Fill with fill, then Outline with outline.
void Box(video::Image& img, Rect r, video::Color fill, video::Color outline);

}  // namespace dipui
