#pragma once

#include "video/image.h"
#include "video/rect.h"

namespace video {

// Every pixel of area inside the image becomes colour, alpha included;
// nothing is blended. The part of area outside the image is skipped, so an
// area wholly outside or empty draws nothing.
void Fill(Image& image, Rect area, Color colour);

// Copies h rows of w raw pixels (alpha included, no blending) from source at
// (sx, sy) to target at (dx, dy), a whole row at a time. Both rectangles must
// lie inside their images.
void Blit(Image& target, const Image& source, int sx, int sy, int w, int h, int dx, int dy);

// Blit with the target columns limited to lo <= x < hi: columns that would
// land left of lo or at hi and beyond are dropped. Rows are not clipped.
void ClipBlit(Image& target, const Image& source, int sx, int sy, int w, int h, int dx, int dy, int lo, int hi);

}  // namespace video
