#include "video/landscape.h"

#include <cstring>

#include "video/draw.h"

namespace video {

namespace {

// A strip of the HUD layer moved into a side panel, clipped to the panel's
// columns Lo <= x < Hi.
struct Strip {
  int SX, SY, W, H;
  int DX, DY;
  int Lo, Hi;
};

constexpr int kLeftLo = 0, kLeftHi = 79;       // left panel, x 0-78
constexpr int kRightLo = 305, kRightHi = 384;  // right panel, x 305-383

constexpr Strip kStrips[] = {
    {0, 0, 72, 16, 0, 4, kLeftLo, kLeftHi},           // top-left score area
    {24, 240, 36, 8, 4, 166, kLeftLo, kLeftHi},       // bottom status, first part
    {0, 248, 80, 8, 2, 186, kLeftLo, kLeftHi},        // bottom row, left end
    {72, 0, 80, 16, 305, 4, kRightLo, kRightHi},      // top middle score area
    {152, 0, 72, 16, 298, 24, kRightLo, kRightHi},    // top-right score area
    {144, 248, 80, 8, 305, 106, kRightLo, kRightHi},  // bottom row, right end
};

// The 128-pixel strip at HUD (64, 240) is squeezed to half its width by
// keeping every second column.
constexpr int kSqueezeSX = 64, kSqueezeSY = 240, kSqueezeW = 128, kSqueezeH = 8;
constexpr int kSqueezeDX = 6, kSqueezeDY = 175;

// Six 32 x 16 cells from the HUD's rows 24-39, stacked into a column.
constexpr int kCellCount = 6, kCellW = 32, kCellH = 16;
constexpr int kCellSX = 16, kCellSY = 24, kCellDX = 328, kCellDY = 116;

bool Fits(const Image& image, int w, int h) {
  return image.W >= w && image.H >= h && image.Stride >= w * 4 &&
         image.Pix.size() >= static_cast<size_t>(image.Stride) * h;
}

}  // namespace

void LandscapeFrame(Image& canvas, const Image& picture) {
  if (!Fits(canvas, kLandscapeW, kLandscapeH) || !Fits(picture, 224, 256)) return;
  Fill(canvas, {0, 0, kLandscapeW, kLandscapeH}, kLandscapeBackground);
  Blit(canvas, picture, 0, 40, 224, 200, 80, 8);
}

void LandscapeDividers(Image& canvas) {
  if (!Fits(canvas, kLandscapeW, kLandscapeH)) return;
  Fill(canvas, {79, 0, 1, kLandscapeH}, kDividerColor);
  Fill(canvas, {304, 0, 1, kLandscapeH}, kDividerColor);
}

void Landscape(Image& canvas, const Image& picture, const Image& hud) {
  if (!Fits(canvas, kLandscapeW, kLandscapeH) || !Fits(picture, 224, 256) || !Fits(hud, 224, 256)) return;
  LandscapeFrame(canvas, picture);
  for (const Strip& s : kStrips) ClipBlit(canvas, hud, s.SX, s.SY, s.W, s.H, s.DX, s.DY, s.Lo, s.Hi);
  for (int i = 0; i < kSqueezeH; ++i) {
    for (int j = 0; j < kSqueezeW / 2; ++j) {
      std::memcpy(canvas.At(kSqueezeDX + j, kSqueezeDY + i), hud.At(kSqueezeSX + 2 * j, kSqueezeSY + i), 4);
    }
  }
  for (int i = 0; i < kCellCount; ++i) {
    Blit(canvas, hud, kCellSX + kCellW * i, kCellSY, kCellW, kCellH, kCellDX, kCellDY + kCellH * i);
  }
  LandscapeDividers(canvas);
}

}  // namespace video
