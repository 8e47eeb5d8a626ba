/*
 * Writes raw RGBA bytes row by row. Fill clips to the image itself, while ClipBlit trims columns
 * only and passes the rest to Blit, which checks nothing.
 */
#include "video/draw.h"

#include <algorithm>
#include <cstring>

namespace video {

static_assert(sizeof(Color) == 4, "a Color is laid out as one RGBA pixel");

void Fill(Image& image, Rect area, Color colour) {
  const int x0 = std::max(area.X, 0), x1 = std::min(area.X + area.W, image.W);
  const int y0 = std::max(area.Y, 0), y1 = std::min(area.Y + area.H, image.H);
  if (x0 >= x1 || y0 >= y1) return;
  // Paint the first row pixel by pixel, then copy it to the others.
  uint8_t* first = image.At(x0, y0);
  for (int x = 0; x < x1 - x0; ++x) std::memcpy(first + x * 4, &colour, 4);
  const size_t bytes = static_cast<size_t>(x1 - x0) * 4;
  for (int y = y0 + 1; y < y1; ++y) std::memcpy(image.At(x0, y), first, bytes);
}

void Blit(Image& target, const Image& source, int sx, int sy, int w, int h, int dx, int dy) {
  const size_t bytes = static_cast<size_t>(w) * 4;
  for (int i = 0; i < h; ++i) std::memcpy(target.At(dx, dy + i), source.At(sx, sy + i), bytes);
}

void ClipBlit(Image& target, const Image& source, int sx, int sy, int w, int h, int dx, int dy, int lo, int hi) {
  if (dx < lo) {
    // The source start moves along with the target's: sx 152, w 72, dx 298 with lo 305 become 159,
    // 65 and 305.
    sx += lo - dx;
    w -= lo - dx;
    dx = lo;
  }
  if (dx + w > hi) w = hi - dx;
  // A strip wholly outside leaves w at zero or below; a negative w would become a huge size in
  // Blit.
  if (w > 0) Blit(target, source, sx, sy, w, h, dx, dy);
}

}  // namespace video
