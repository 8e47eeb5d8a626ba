#include "board/render.h"

#include <cstring>
#include <span>

namespace board {

namespace {

static_assert(sizeof(video::Color) == 4, "a Color is one RGBA pixel");

void Put(uint8_t* p, const video::Color& c) { std::memcpy(p, &c, 4); }

// Which star colours are lit in each blink phase: phase 0 those with colour
// bit 5, phase 1 those with bit 3, phases 2 and 3 all of them (phase 2 only
// on rows with bit 1 set).
constexpr uint8_t kBlinkMask[4] = {0x20, 0x08, 0xFF, 0xFF};

// The star field is read two entries per column from (y + 16) * 512 on; the
// lowest and the highest index used stay inside the table, so no wrap is
// needed.
static_assert((kScreenHeight - 1 + 16) * 512 + 2 * (kScreenWidth - 1) + 1 < kStarCount);

// ObjectRam layout.
constexpr int kSpriteBase = 0x40;  // 8 records: row, attributes, colour, column
constexpr int kBulletBase = 0x60;  // 8 records: -, row, -, column
constexpr int kFirstSpriteColumn = 17;
constexpr int kSpriteRecords = 8, kBulletRecords = 8;  // sprites and bullets of a frame
constexpr int kSpriteSize = 16;
static_assert(kSpriteRecords + kBulletRecords == kObjectCount);

// Row v & 7 of the tile that map column j shows on image row y. Each map
// column scrolls vertically on its own, wrapping in the map's 256 rows.
const uint8_t* TileRow(const Board& board, const Gfx& gfx, int j, int y) {
  const int v = (y + board.ObjectRam[2 * j] + 16) & 0xFF;
  return &gfx.Tiles[board.VideoRam[(v >> 3) * 32 + j]][(v & 7) * 8];
}

// Background and tile layer of one row in a single pass: a tile pixel of
// value 0 is transparent, so it takes the background colour.
void BackgroundAndTiles(const Board& board, const Gfx& gfx, uint8_t* row, int y, const video::Color& bg) {
  for (int j = 0; j < 32; ++j) {
    const uint8_t* px = TileRow(board, gfx, j, y);
    uint32_t colour[4];
    std::memcpy(colour, &gfx.Palette[(board.ObjectRam[2 * j + 1] & 7) * 4], sizeof colour);
    std::memcpy(&colour[0], &bg, 4);
    uint8_t* out = row + j * 8 * 4;
    for (int k = 0; k < 8; ++k) std::memcpy(out + k * 4, &colour[px[k]], 4);
  }
}

// Stars lie between the background and the tiles, so a star shows only where
// the tile pixel in front of it is transparent.
void DrawStars(const Board& board, const Gfx& gfx, uint8_t* row, int y, uint8_t mask) {
  const uint8_t* table = gfx.Stars.data() + (y + 16) * 512;
  // Columns are examined in groups of eight, alternating with the row's
  // lowest bit: bit 3 of x must differ from bit 0 of y. A group reads 16
  // consecutive entries; stars are rare, so most groups are passed over by
  // testing all their star bits at once.
  for (int x = (y & 1) ? 0 : 8; x < kScreenWidth; x += 16) {
    uint64_t w0, w1;
    std::memcpy(&w0, table + 2 * x, 8);
    std::memcpy(&w1, table + 2 * x + 8, 8);
    if (((w0 | w1) & 0x8080808080808080ull) == 0) continue;
    const uint8_t* front = TileRow(board, gfx, x >> 3, y);
    for (int i = x; i < x + 8; ++i) {
      if (front[i & 7] != 0) continue;
      const uint8_t a = table[2 * i + 1], s = table[2 * i];
      if ((a & 0x80) && (a & mask)) {
        Put(row + i * 4, gfx.StarColors[a & 0x3F]);
      } else if ((s & 0x80) && (s & mask)) {
        Put(row + i * 4, gfx.StarColors[s & 0x3F]);
      }
    }
  }
}

// Sprite n's 16 x 16 cell. The row byte counts up the picture from its
// bottom edge; the first three sprites sit one row lower than the rest.
ObjectBox PlaceSprite(const Board& board, int n) {
  const uint8_t* rec = &board.ObjectRam[kSpriteBase + 4 * n];
  const uint8_t yp = rec[0], attr = rec[1], colour = rec[2], xp = rec[3];
  const int adj = n < 3 ? 1 : 0;
  const int top = ((adj - yp - 16) & 0xFF) - kSpriteSize;  // -16 to 239
  const int left = (xp + 1) & 0xFF;                        // 0 to 255; no wrap to the left edge
  return ObjectBox{.Kind = ObjectBox::Kind::kSprite,
                   .Index = n,
                   .X = left,
                   .Y = top,
                   .W = kSpriteSize,
                   .H = kSpriteSize,
                   .Visible = top + kSpriteSize > 0 && top < kScreenHeight && left + kSpriteSize > kFirstSpriteColumn &&
                              left < kScreenWidth,
                   .Code = static_cast<uint8_t>(attr & 0x3F),
                   .Colour = static_cast<uint8_t>(colour & 7),
                   .FlipX = (attr & 0x40) != 0,
                   .FlipY = (attr & 0x80) != 0};
}

// Bullet n lights the row where its counter, the row byte plus the row,
// reaches 240 (the first three bullets) or 239: two pixels, at columns
// 249 - x and 250 - x for the column byte x. The circuit draws one bullet a
// row, the last of those that match it, so an earlier one on the same row
// is not drawn at all.
void PlaceBullets(const Board& board, std::span<ObjectBox, kBulletRecords> boxes) {
  for (int n = 0; n < kBulletRecords; ++n) {
    const uint8_t* rec = &board.ObjectRam[kBulletBase + 4 * n];
    const int target = n < 3 ? 240 : 239;
    const int y = (target - rec[1]) & 0xFF;
    const int x = 249 - rec[3];
    boxes[n] = ObjectBox{.Kind = ObjectBox::Kind::kBullet,
                         .Index = n,
                         .X = x,
                         .Y = y,
                         .W = 2,
                         .H = 1,
                         .Visible = y < kScreenHeight && x + 2 > 0};
  }
  for (int n = 0; n < kBulletRecords; ++n) {
    for (int later = n + 1; later < kBulletRecords; ++later) {
      if (boxes[later].Y == boxes[n].Y) boxes[n].Visible = false;
    }
  }
}

void DrawSprite(const ObjectBox& box, const Gfx& gfx, video::Image& image) {
  const uint8_t* spr = gfx.Sprites[box.Code].data();
  const video::Color* pal = &gfx.Palette[box.Colour * 4];
  for (int r = 0; r < kSpriteSize; ++r) {
    const int iy = box.Y + r;
    if (iy < 0 || iy >= kScreenHeight) continue;
    const uint8_t* src = spr + (box.FlipY ? 15 - r : r) * 16;
    uint8_t* out = image.At(0, iy);
    for (int c = 0; c < kSpriteSize; ++c) {
      const int ix = box.X + c;
      if (ix < kFirstSpriteColumn || ix >= kScreenWidth) continue;
      const uint8_t p = src[box.FlipX ? 15 - c : c];
      if (p != 0) Put(out + ix * 4, pal[p]);
    }
  }
}

void DrawBullet(const ObjectBox& box, video::Image& image) {
  uint8_t* row = image.At(0, box.Y);
  for (int x = box.X; x < box.X + box.W; ++x) {
    if (x >= 0 && x < kScreenWidth) Put(row + x * 4, kBulletColor);
  }
}

void DrawObjects(const Board& board, const Gfx& gfx, video::Image& image) {
  const std::array<ObjectBox, kObjectCount> boxes = ObjectBoxes(board);
  for (int n = kSpriteRecords - 1; n >= 0; --n) {  // sprite 0 ends on top
    if (boxes[n].Visible) DrawSprite(boxes[n], gfx, image);
  }
  for (int n = kSpriteRecords; n < kObjectCount; ++n) {
    if (boxes[n].Visible) DrawBullet(boxes[n], image);
  }
}

// What a frame draws: the whole picture, or the background and tiles alone.
enum class Layers { kAll, kHud };

void DrawFrame(const Board& board, const Gfx& gfx, video::Image& image, Layers layers) {
  if (image.W < kScreenWidth || image.H < kScreenHeight || image.Stride < kScreenWidth * 4) return;
  const video::Color bg = board.Video.BlueOn ? kBlueBackground : kBackground;
  const int phase = board.Video.StarBlink & 3;
  const bool starField = layers == Layers::kAll && board.Video.StarsOn;
  for (int y = 0; y < kScreenHeight; ++y) {
    uint8_t* row = image.At(0, y);
    BackgroundAndTiles(board, gfx, row, y, bg);
    if (starField && (phase != 2 || (y & 2))) DrawStars(board, gfx, row, y, kBlinkMask[phase]);
  }
  if (layers == Layers::kHud) return;
  DrawObjects(board, gfx, image);
}

}  // namespace

std::array<ObjectBox, kObjectCount> ObjectBoxes(const Board& board) {
  std::array<ObjectBox, kObjectCount> boxes;
  for (int n = 0; n < kSpriteRecords; ++n) boxes[n] = PlaceSprite(board, n);
  PlaceBullets(board, std::span<ObjectBox, kBulletRecords>(boxes.data() + kSpriteRecords, kBulletRecords));
  return boxes;
}

void Render(const Board& board, const Gfx& gfx, video::Image& image) { DrawFrame(board, gfx, image, Layers::kAll); }

void RenderHud(const Board& board, const Gfx& gfx, video::Image& image) { DrawFrame(board, gfx, image, Layers::kHud); }

}  // namespace board
