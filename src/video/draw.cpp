#include "video/draw.h"

#include <cstring>

namespace video {

void Fill(Image& img, int x, int y, int w, int h, Color c) {
  for (int row = y; row < y + h; ++row) {
    uint8_t* p = img.At(x, row);
    for (int i = 0; i < w; ++i, p += 4) p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = c.A;
  }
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
