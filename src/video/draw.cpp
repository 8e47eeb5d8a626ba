#include "video/draw.h"

#include <cstring>

namespace video {

static_assert(sizeof(Color) == 4, "a Color is laid out as one RGBA pixel");

void Fill(Image& img, int x, int y, int w, int h, Color c) {
  if (w <= 0 || h <= 0) return;
  // Paint the first row pixel by pixel, then copy it to the others.
  uint8_t* first = img.At(x, y);
  for (int i = 0; i < w; ++i) std::memcpy(first + i * 4, &c, 4);
  const size_t bytes = static_cast<size_t>(w) * 4;
  for (int row = y + 1; row < y + h; ++row) std::memcpy(img.At(x, row), first, bytes);
}

void Blit(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
  const size_t bytes = static_cast<size_t>(w) * 4;
  for (int i = 0; i < h; ++i) std::memcpy(dst.At(dx, dy + i), src.At(sx, sy + i), bytes);
}

void clipBlit(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy, int lo, int hi) {
  if (dx < lo) {
    sx += lo - dx;
    w -= lo - dx;
    dx = lo;
  }
  if (dx + w > hi) w = hi - dx;
  if (w > 0) Blit(dst, src, sx, sy, w, h, dx, dy);
}

}  // namespace video
