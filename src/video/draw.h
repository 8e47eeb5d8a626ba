#pragma once

#include "video/image.h"

namespace video {

// Sets the w x h pixels from (x, y) to c. No clipping: the rectangle must lie
// inside the image.
void Fill(Image& img, int x, int y, int w, int h, Color c);

// Copies h rows of w raw pixels (alpha included, no blending) from src at
// (sx, sy) to dst at (dx, dy), a whole row at a time. Both rectangles must lie
// inside their images.
void Blit(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy);

// Blit with the destination columns limited to lo <= x < hi: columns that
// would land left of lo or at hi and beyond are dropped. Rows are not clipped.
void clipBlit(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy, int lo, int hi);

}  // namespace video
