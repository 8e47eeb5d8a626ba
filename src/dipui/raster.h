#pragma once

#include "video/image.h"
#include "video/rect.h"

namespace dipui {

// Frames drawn with video::Fill, so they clip to the image and replace
// pixels, alpha included; nothing is blended.

// A one-pixel frame on the border rows and columns of area; pixels outside the
// image are skipped.
void Outline(video::Image& image, video::Rect area, video::Color colour);

// video::Fill with fill, then Outline with outline.
void Box(video::Image& image, video::Rect area, video::Color fill, video::Color outline);

}  // namespace dipui
