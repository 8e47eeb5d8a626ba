#include "video/landscape.h"

#include <cstring>

#include "video/draw.h"

namespace video {

namespace {

// A strip of the HUD layer moved into a side panel, clipped to the panel's
// columns lo <= x < hi.
struct Strip {
  int sx, sy, w, h;
  int dx, dy;
  int lo, hi;
};

constexpr int leftLo = 0, leftHi = 79;       // left panel, x 0-78
constexpr int rightLo = 305, rightHi = 384;  // right panel, x 305-383

constexpr Strip strips[] = {
    {0, 0, 72, 16, 0, 4, leftLo, leftHi},          // top-left score area
    {24, 240, 36, 8, 4, 166, leftLo, leftHi},      // bottom status, first part
    {0, 248, 80, 8, 2, 186, leftLo, leftHi},       // bottom row, left end
    {72, 0, 80, 16, 305, 4, rightLo, rightHi},     // top middle score area
    {152, 0, 72, 16, 298, 24, rightLo, rightHi},   // top-right score area
    {144, 248, 80, 8, 305, 106, rightLo, rightHi}  // bottom row, right end
};

// The 128-pixel strip at HUD (64, 240) is squeezed to half its width by
// keeping every second column.
constexpr int squeezeSX = 64, squeezeSY = 240, squeezeW = 128, squeezeH = 8;
constexpr int squeezeDX = 6, squeezeDY = 175;

// Six 32 x 16 cells from the HUD's rows 24-39, stacked into a column.
constexpr int cellCount = 6, cellW = 32, cellH = 16;
constexpr int cellSX = 16, cellSY = 24, cellDX = 328, cellDY = 116;

bool fits(const Image& img, int w, int h) {
  return img.W >= w && img.H >= h && img.Stride >= w * 4 && img.Pix.size() >= static_cast<size_t>(img.Stride) * h;
}

}  // namespace

void frame(Image& canvas, const Image& picture) {
  if (!fits(canvas, LandscapeW, LandscapeH) || !fits(picture, 224, 256)) return;
  Fill(canvas, 0, 0, LandscapeW, LandscapeH, LandscapeBackground);
  Blit(canvas, picture, 0, 40, 224, 200, 80, 8);
}

void dividers(Image& canvas) {
  if (!fits(canvas, LandscapeW, LandscapeH)) return;
  Fill(canvas, 79, 0, 1, LandscapeH, DividerColor);
  Fill(canvas, 304, 0, 1, LandscapeH, DividerColor);
}

void Landscape(Image& canvas, const Image& picture, const Image& hud) {
  if (!fits(canvas, LandscapeW, LandscapeH) || !fits(picture, 224, 256) || !fits(hud, 224, 256)) return;
  frame(canvas, picture);
  for (const Strip& s : strips) clipBlit(canvas, hud, s.sx, s.sy, s.w, s.h, s.dx, s.dy, s.lo, s.hi);
  for (int i = 0; i < squeezeH; ++i) {
    for (int j = 0; j < squeezeW / 2; ++j) {
      std::memcpy(canvas.At(squeezeDX + j, squeezeDY + i), hud.At(squeezeSX + 2 * j, squeezeSY + i), 4);
    }
  }
  for (int i = 0; i < cellCount; ++i) {
    Blit(canvas, hud, cellSX + cellW * i, cellSY, cellW, cellH, cellDX, cellDY + cellH * i);
  }
  dividers(canvas);
}

}  // namespace video
