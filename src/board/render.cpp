#include "board/render.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Row v & 7 of the tile that map column j shows on image row y. Each map
// column scrolls vertically on its own, wrapping in the map's 256 rows.
const uint8_t* tileRow(const Board& b, const Gfx& gfx, int j, int y) {
  const int v = (y + b.ObjRAM[2 * j] + 16) & 0xFF;
  return &gfx.Tiles[b.VideoRAM[(v >> 3) * 32 + j]][(v & 7) * 8];
}

// Background and tile layer of one row in a single pass: a tile pixel of
// value 0 is transparent, so it takes the background colour.
void backgroundAndTiles(const Board& b, const Gfx& gfx, uint8_t* row, int y, const video::Color& bg) {
  for (int j = 0; j < 32; ++j) {
    const uint8_t* px = tileRow(b, gfx, j, y);
    uint32_t colour[4];
    std::memcpy(colour, &gfx.Palette[(b.ObjRAM[2 * j + 1] & 7) * 4], sizeof colour);
    std::memcpy(&colour[0], &bg, 4);
    uint8_t* out = row + j * 8 * 4;
    for (int k = 0; k < 8; ++k) std::memcpy(out + k * 4, &colour[px[k]], 4);
  }
}

// Stars lie between the background and the tiles, so a star shows only where
// the tile pixel in front of it is transparent.
void stars(const Board& b, const Gfx& gfx, uint8_t* row, int y, uint8_t mask) {
  const uint8_t* table = gfx.Stars.data() + (y + 16) * 512;
  // Columns are examined in groups of eight, alternating with the row's
  // lowest bit: bit 3 of x must differ from bit 0 of y. A group reads 16
  // consecutive entries; stars are rare, so most groups are passed over by
  // testing all their star bits at once.
  for (int x = (y & 1) ? 0 : 8; x < kScreenW; x += 16) {
    uint64_t w0, w1;
    std::memcpy(&w0, table + 2 * x, 8);
    std::memcpy(&w1, table + 2 * x + 8, 8);
    if (((w0 | w1) & 0x8080808080808080ull) == 0) continue;
    const uint8_t* front = tileRow(b, gfx, x >> 3, y);
    for (int i = x; i < x + 8; ++i) {
      if (front[i & 7] != 0) continue;
      const uint8_t a = table[2 * i + 1], s = table[2 * i];
      if ((a & 0x80) && (a & mask)) {
        put(row + i * 4, gfx.StarRGB[a & 0x3F]);
      } else if ((s & 0x80) && (s & mask)) {
        put(row + i * 4, gfx.StarRGB[s & 0x3F]);
      }
    }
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

// Copies the 4 x 4 pixels of src at columns sx..sx+3 and rows sy, sy-1,
// sy-2, sy-3 to dst at columns dx..dx+3 and rows dy..dy+3, turned: source
// row sy - i becomes destination column dx + i.
void transpose4(const video::Image& src, int sx, int sy, video::Image& dst, int dx, int dy) {
#if defined(__SSE2__)
  const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy)));
  const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy - 1)));
  const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy - 2)));
  const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy - 3)));
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy)), _mm_unpacklo_epi64(t0, t1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy + 1)), _mm_unpackhi_epi64(t0, t1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy + 2)), _mm_unpacklo_epi64(t2, t3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy + 3)), _mm_unpackhi_epi64(t2, t3));
#else
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) std::memcpy(dst.At(dx + i, dy + k), src.At(sx + k, sy - i), 4);
#endif
}

}  // namespace

void render(const Board& b, const Gfx& gfx, video::Image& img, bool hudOnly) {
  if (img.W < kScreenW || img.H < kScreenH || img.Stride < kScreenW * 4) return;
  const video::Color bg = b.BlueOn ? kBlueBackground : kBackground;
  const int phase = b.StarBlnk & 3;
  const bool starField = !hudOnly && b.StarsOn;
  for (int y = 0; y < kScreenH; ++y) {
    uint8_t* row = img.At(0, y);
    backgroundAndTiles(b, gfx, row, y, bg);
    if (starField && (phase != 2 || (y & 2))) stars(b, gfx, row, y, blinkMask[phase]);
  }
  if (hudOnly) return;
  sprites(b, gfx, img);
  bullets(b, img);
}

void Rotate(const video::Image& src, video::Image& dst) {
  if (src.W < kScreenW || src.H < kScreenH || dst.W < kScreenH || dst.H < kScreenW) return;
  // Destination rows y..y+3, columns x..x+3 are source columns y..y+3 of the
  // rows 223 - x down to 220 - x: a 4 x 4 transposition. Walking down source
  // columns strides a whole row per pixel, which maps onto few cache sets, so
  // the work goes in 16 x 16 blocks that keep their lines in use.
  constexpr int kBlock = 16;
  static_assert(kScreenW % kBlock == 0 && kScreenH % kBlock == 0);
  for (int by = 0; by < kScreenW; by += kBlock)
    for (int bx = 0; bx < kScreenH; bx += kBlock)
      for (int y = by; y < by + kBlock; y += 4)
        for (int x = bx; x < bx + kBlock; x += 4) transpose4(src, y, kScreenH - 1 - x, dst, x, y);
}

}  // namespace board
