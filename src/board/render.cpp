#include "board/render.h"

#include <cstring>

namespace board {

namespace {

static_assert(sizeof(video::Color) == 4, "a Color is one RGBA pixel");

void put(uint8_t* p, const video::Color& c) { std::memcpy(p, &c, 4); }

// Which star colours are lit in each blink phase: phase 0 those with colour
// bit 5, phase 1 those with bit 3, phases 2 and 3 all of them (phase 2 only
// on rows with bit 1 set).
constexpr uint8_t blinkMask[4] = {0x20, 0x08, 0xFF, 0xFF};

// The star field is read two entries per column from (y + 16) * 512 on; the
// lowest and the highest index used stay inside the table, so no wrap is
// needed.
static_assert((kScreenH - 1 + 16) * 512 + 2 * (kScreenW - 1) + 1 < kStarCount);

// ObjRAM layout.
constexpr int kSpriteBase = 0x40;  // 8 records: row, attributes, colour, column
constexpr int kBulletBase = 0x60;  // 8 records: -, row, -, column
constexpr int kFirstSpriteColumn = 17;

void stars(const Gfx& gfx, uint8_t* row, int y, uint8_t mask) {
  const uint8_t* table = gfx.Stars.data() + (y + 16) * 512;
  // Columns are examined in groups of eight, alternating with the row's
  // lowest bit: bit 3 of x must differ from bit 0 of y.
  for (int x = (y & 1) ? 0 : 8; x < kScreenW; x += 16) {
    for (int i = x; i < x + 8; ++i) {
      const uint8_t a = table[2 * i + 1], s = table[2 * i];
      if ((a & 0x80) && (a & mask)) {
        put(row + i * 4, gfx.StarRGB[a & 0x3F]);
      } else if ((s & 0x80) && (s & mask)) {
        put(row + i * 4, gfx.StarRGB[s & 0x3F]);
      }
    }
  }
}

void tiles(const Board& b, const Gfx& gfx, uint8_t* row, int y) {
  for (int j = 0; j < 32; ++j) {
    // Each map column scrolls vertically on its own, wrapping in the map's 256 rows.
    const uint8_t scroll = b.ObjRAM[2 * j];
    const video::Color* pal = &gfx.Palette[(b.ObjRAM[2 * j + 1] & 7) * 4];
    const int v = (y + scroll + 16) & 0xFF;
    const uint8_t* px = &gfx.Tiles[b.VideoRAM[(v >> 3) * 32 + j]][(v & 7) * 8];
    uint8_t* out = row + j * 8 * 4;
    for (int k = 0; k < 8; ++k)
      if (px[k] != 0) put(out + k * 4, pal[px[k]]);
  }
}

void sprites(const Board& b, const Gfx& gfx, video::Image& img) {
  for (int n = 7; n >= 0; --n) {  // sprite 0 ends on top
    const uint8_t* rec = &b.ObjRAM[kSpriteBase + 4 * n];
    const uint8_t yp = rec[0], attr = rec[1], colour = rec[2], xp = rec[3];
    const int adj = n < 3 ? 1 : 0;  // the first three sprites sit one row lower
    const int top = (adj - yp - 16) & 0xFF;
    const int left = (xp + 1) & 0xFF;
    const uint8_t* spr = gfx.Sprites[attr & 0x3F].data();
    const video::Color* pal = &gfx.Palette[(colour & 7) * 4];
    const bool flipX = attr & 0x40, flipY = attr & 0x80;
    for (int r = 0; r < 16; ++r) {
      const int iy = top + r - 16;
      if (iy < 0 || iy >= kScreenH) continue;
      const uint8_t* src = spr + (flipY ? 15 - r : r) * 16;
      uint8_t* out = img.At(0, iy);
      for (int c = 0; c < 16; ++c) {
        const int ix = left + c;
        if (ix < kFirstSpriteColumn || ix >= kScreenW) continue;
        const uint8_t p = src[flipX ? 15 - c : c];
        if (p != 0) put(out + ix * 4, pal[p]);
      }
    }
  }
}

void bullets(const Board& b, video::Image& img) {
  for (int y = 0; y < kScreenH; ++y) {
    int match = -1;
    for (int n = 0; n < 8; ++n) {  // the last match wins
      const int target = n < 3 ? 240 : 239;
      if (((y + b.ObjRAM[kBulletBase + 4 * n + 1]) & 0xFF) == target) match = n;
    }
    if (match < 0) continue;
    const int x = b.ObjRAM[kBulletBase + 4 * match + 3];
    uint8_t* row = img.At(0, y);
    if (x <= 250) put(row + (250 - x) * 4, kBulletColor);
    if (x <= 249) put(row + (249 - x) * 4, kBulletColor);
  }
}

}  // namespace

void render(const Board& b, const Gfx& gfx, video::Image& img, bool hudOnly) {
  if (img.W < kScreenW || img.H < kScreenH || img.Stride < kScreenW * 4) return;
  const video::Color bg = b.BlueOn ? kBlueBackground : kBackground;
  const int phase = b.StarBlnk & 3;
  const bool starField = !hudOnly && b.StarsOn;
  for (int y = 0; y < kScreenH; ++y) {
    uint8_t* row = img.At(0, y);
    for (int x = 0; x < kScreenW; ++x) put(row + x * 4, bg);
    if (starField && (phase != 2 || (y & 2))) stars(gfx, row, y, blinkMask[phase]);
    tiles(b, gfx, row, y);
  }
  if (hudOnly) return;
  sprites(b, gfx, img);
  bullets(b, img);
}

void Rotate(const video::Image& src, video::Image& dst) {
  if (src.W < kScreenW || src.H < kScreenH || dst.W < kScreenH || dst.H < kScreenW) return;
  for (int y = 0; y < kScreenW; ++y) {
    uint8_t* out = dst.At(0, y);
    for (int x = 0; x < kScreenH; ++x) std::memcpy(out + x * 4, src.At(y, kScreenH - 1 - x), 4);
  }
}

}  // namespace board
