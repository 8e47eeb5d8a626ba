#include "board/render.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "video/draw.h"

namespace board {
namespace {

constexpr video::Color sentinel{1, 2, 3, 4};

// A board with zero ROMs and a Gfx whose tables the tests fill by hand: all
// tiles and sprites blank, no stars, and 32 palette colours that differ from
// each other and from the fixed background and bullet colours.
struct RenderTest : ::testing::Test {
  assets::Roms roms;
  std::unique_ptr<Board> b = std::make_unique<Board>(roms);
  std::unique_ptr<Gfx> gfx = std::make_unique<Gfx>(roms);
  video::Image img{kScreenWidth, kScreenHeight};

  RenderTest() {
    gfx->Stars.fill(0);
    for (int i = 0; i < 32; ++i) gfx->Palette[i] = pal(i);
  }
  static video::Color pal(int i) { return {uint8_t(8 * i + 7), uint8_t(250 - 7 * i), uint8_t(3 * i + 1), 255}; }

  void draw(bool hudOnly = false) {
    video::Fill(img, {0, 0, img.W, img.H}, sentinel);
    if (hudOnly) {
      RenderHud(*b, *gfx, img);
    } else {
      Render(*b, *gfx, img);
    }
  }
  // The pixels of the picture that have colour c.
  std::set<std::pair<int, int>> pixelsOf(video::Color c) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (img.Get(x, y) == c) out.insert({x, y});
    return out;
  }
  void sprite(int n, uint8_t row, uint8_t attr, uint8_t colour, uint8_t column) {
    uint8_t* rec = &b->ObjectRam[0x40 + 4 * n];
    rec[0] = row, rec[1] = attr, rec[2] = colour, rec[3] = column;
  }
  void bullet(int n, uint8_t row, uint8_t column) {
    b->ObjectRam[0x60 + 4 * n + 1] = row;
    b->ObjectRam[0x60 + 4 * n + 3] = column;
  }
};

TEST_F(RenderTest, BackgroundCoversThePictureWithAlpha255) {
  for (bool blue : {false, true}) {
    b->Video.BlueOn = blue;
    draw();
    const video::Color want = blue ? kBlueBackground : kBackground;
    EXPECT_EQ(pixelsOf(want).size(), size_t(kScreenWidth * kScreenHeight)) << "blue " << blue;
  }
}

TEST_F(RenderTest, DrawsOnlyTheTopLeftOfALargerImageAndNothingIntoASmallerOne) {
  gfx->Tiles[0].fill(1);
  video::Image big(300, 240);
  video::Fill(big, {0, 0, 300, 240}, sentinel);
  Render(*b, *gfx, big);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool inside = x < kScreenWidth && y < kScreenHeight;
      ASSERT_EQ(big.Get(x, y), inside ? pal(1) : sentinel) << x << "," << y;
    }
  for (auto [w, h] : {std::pair{255, 224}, std::pair{256, 223}, std::pair{0, 0}}) {
    video::Image small(w, h);
    if (w > 0) video::Fill(small, {0, 0, w, h}, sentinel);
    const auto before = small.Pix;
    Render(*b, *gfx, small);
    EXPECT_EQ(small.Pix, before) << w << "x" << h;
  }
}

// Star entries are read two per column from (y + 16) * 512 + 2x: the entry
// after that one first, then that one.
int starEntry(int x, int y) { return (y + 16) * 512 + 2 * x; }

TEST_F(RenderTest, StarsByColumnGroupBlinkPhaseAndColour) {
  struct Case {
    const char* name;
    int blink, x, y;
    uint8_t first, second;  // entries e + 1 and e
    int want;               // StarColors index shown, or -1 for background
  };
  const Case cases[] = {
      {"even row, column group 8-15", 3, 8, 0, 0x81, 0, 1},
      {"even row, column group 0-7 not examined", 3, 0, 0, 0x81, 0, -1},
      {"odd row, column group 0-7", 3, 7, 1, 0x81, 0, 1},
      {"odd row, column group 8-15 not examined", 3, 15, 1, 0x81, 0, -1},
      {"second entry when the first is empty", 3, 24, 0, 0, 0x85, 5},
      {"first entry wins", 3, 24, 0, 0x82, 0x85, 2},
      {"no star bit, no star", 3, 24, 0, 0x3F, 0x3F, -1},
      {"phase 0 shows colour bit 5", 0, 8, 0, 0xA0, 0, 0x20},
      {"phase 0 hides colours without bit 5", 0, 8, 0, 0x9F, 0, -1},
      {"phase 0 falls back to the second entry", 0, 8, 0, 0x9F, 0xA1, 0x21},
      {"phase 1 shows colour bit 3", 1, 8, 0, 0x88, 0, 0x08},
      {"phase 1 hides colour bit 5", 1, 8, 0, 0xA0, 0, -1},
      {"phase 2 row 0 dark", 2, 8, 0, 0x81, 0, -1},
      {"phase 2 row 1 dark", 2, 0, 1, 0x81, 0, -1},
      {"phase 2 row 2 lit", 2, 8, 2, 0x81, 0, 1},
      {"phase 2 row 3 lit", 2, 0, 3, 0x81, 0, 1},
      {"phase 2 row 4 dark", 2, 8, 4, 0x81, 0, -1},
      {"phase 2 row 5 dark", 2, 0, 5, 0x81, 0, -1},
      {"phase 2 row 6 lit", 2, 8, 6, 0x81, 0, 1},
      {"phase 2 row 223 lit", 2, 247, 223, 0xBF, 0, 0x3F},
      {"counter 6 is phase 2", 6, 8, 4, 0x81, 0, -1},
      {"counter 4 is phase 0", 4, 8, 0, 0x9F, 0, -1},
      {"negative counter -1 is phase 3", -1, 8, 0, 0x81, 0, 1},
      {"last column", 3, 255, 222, 0x81, 0, 1},
  };
  b->Video.StarsOn = true;
  b->Video.BlueOn = true;
  for (const Case& c : cases) {
    gfx->Stars.fill(0);
    gfx->Stars[starEntry(c.x, c.y) + 1] = c.first;
    gfx->Stars[starEntry(c.x, c.y)] = c.second;
    b->Video.StarBlink = c.blink;
    draw();
    const video::Color want = c.want < 0 ? kBlueBackground : gfx->StarColors[c.want];
    EXPECT_EQ(img.Get(c.x, c.y), want) << c.name;
    // Nothing else of the picture is a star.
    EXPECT_EQ(pixelsOf(kBlueBackground).size(), size_t(kScreenWidth * kScreenHeight - (c.want < 0 ? 0 : 1))) << c.name;
  }
}

TEST_F(RenderTest, StarsShowOnlyThroughTransparentTilePixels) {
  // Every tile row alternates transparent and value-1 pixels; a star sits in
  // each examined column of row 0 (columns 8-15, 24-31, ...).
  for (int i = 0; i < 64; ++i) gfx->Tiles[0][i] = static_cast<uint8_t>(i % 2);
  for (int x = 0; x < kScreenWidth; ++x) gfx->Stars[starEntry(x, 0)] = 0x83;
  b->Video.StarsOn = true;
  b->Video.StarBlink = 3;
  draw();
  for (int x = 0; x < kScreenWidth; ++x) {
    const bool examined = (x & 8) != 0;
    const video::Color want = x % 2 == 1 ? pal(1) : (examined ? gfx->StarColors[3] : kBackground);
    EXPECT_EQ(img.Get(x, 0), want) << x;
  }
}

TEST_F(RenderTest, NoStarsWhenSwitchedOffOrInTheHUD) {
  gfx = std::make_unique<Gfx>(roms);  // the real star field
  for (int i = 0; i < 32; ++i) gfx->Palette[i] = pal(i);
  b->Video.StarBlink = 3;
  b->Video.StarsOn = true;
  draw();
  EXPECT_LT(pixelsOf(kBackground).size(), size_t(kScreenWidth * kScreenHeight))
      << "the star field should show some stars";
  draw(/*hudOnly=*/true);
  EXPECT_EQ(pixelsOf(kBackground).size(), size_t(kScreenWidth * kScreenHeight));
  b->Video.StarsOn = false;
  draw();
  EXPECT_EQ(pixelsOf(kBackground).size(), size_t(kScreenWidth * kScreenHeight));
}

// Through the real star table: phase 0 and 1 show only colours with bit 5 or
// bit 3, phase 2 only rows with bit 1 set. Star colours are told apart by RGB.
TEST_F(RenderTest, RealStarFieldBlinks) {
  gfx = std::make_unique<Gfx>(roms);
  b->Video.StarsOn = true;
  auto colourIndex = [&](video::Color c) {
    for (int j = 0; j < 64; ++j)
      if (gfx->StarColors[j] == c) return j;
    return -1;
  };
  for (int phase = 0; phase < 4; ++phase) {
    b->Video.StarBlink = phase;
    draw();
    int shown = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        if (img.Get(x, y) == kBackground) continue;
        ++shown;
        const int j = colourIndex(img.Get(x, y));
        ASSERT_GE(j, 0) << x << "," << y;
        if (phase == 0) {
          EXPECT_TRUE(j & 0x20) << x << "," << y;
        }
        if (phase == 1) {
          EXPECT_TRUE(j & 0x08) << x << "," << y;
        }
        if (phase == 2) {
          EXPECT_TRUE(y & 2) << x << "," << y;
        }
      }
    EXPECT_GT(shown, 0) << "phase " << phase;
  }
}

TEST_F(RenderTest, TilePixelsTakeTheColumnsColourGroupAndZeroIsTransparent) {
  // Tile 7, row 0: values 0 1 2 3 3 2 1 0.
  const uint8_t row0[8] = {0, 1, 2, 3, 3, 2, 1, 0};
  std::copy(row0, row0 + 8, gfx->Tiles[7].begin());
  b->Video.BlueOn = true;
  b->VideoRam[2 * 32 + 5] = 7;     // map row 2, column 5: image row 0 under scroll 0 is map row 2
  b->ObjectRam[2 * 5 + 1] = 0xFB;  // colour group 3; the upper bits do not matter
  draw();
  for (int k = 0; k < 8; ++k) {
    const video::Color want = row0[k] == 0 ? kBlueBackground : pal(3 * 4 + row0[k]);
    EXPECT_EQ(img.Get(40 + k, 0), want) << k;
  }
  EXPECT_EQ(pixelsOf(kBlueBackground).size(), size_t(kScreenWidth * kScreenHeight - 6));
}

// Tile 1 has a solid first row; placed in one map row of one column, it shows
// as one image row, (y + scroll + 16) mod 256 = 8 * map row.
TEST_F(RenderTest, ColumnScrollWrapsInTheMap) {
  struct Case {
    uint8_t scroll;
    int mapRow;
    int wantY;  // -1: outside the picture
  };
  const Case cases[] = {
      {0, 2, 0},   {8, 3, 0},   {0, 29, 216},  {0, 30, -1}, {0, 0, -1},
      {240, 0, 0}, {239, 0, 1}, {16, 29, 200}, {3, 3, 5},   {17, 4, -1},
  };
  std::fill(gfx->Tiles[1].begin(), gfx->Tiles[1].begin() + 8, 2);
  const int col = 9;
  for (const Case& c : cases) {
    b->VideoRam.fill(0);
    b->VideoRam[c.mapRow * 32 + col] = 1;
    b->VideoRam[c.mapRow * 32 + col + 1] = 1;  // the next column, unscrolled, as a witness
    b->ObjectRam[2 * col] = c.scroll;
    draw();
    std::set<std::pair<int, int>> want;
    for (int k = 0; k < 8; ++k) {
      if (c.wantY >= 0 && c.wantY < kScreenHeight) want.insert({8 * col + k, c.wantY});
      const int witnessY = (8 * c.mapRow - 16) & 0xFF;
      if (witnessY < kScreenHeight) want.insert({8 * (col + 1) + k, witnessY});
    }
    EXPECT_EQ(pixelsOf(pal(2)), want) << "scroll " << int(c.scroll) << " map row " << c.mapRow;
  }
}

// A solid 16 x 16 sprite: where it lands for various record positions.
TEST_F(RenderTest, SpritePlacementAndClipping) {
  struct Case {
    const char* name;
    int n;
    uint8_t row, column;
    int x0, x1, y0, y1;  // inclusive; x0 > x1 when nothing is drawn
  };
  const Case cases[] = {
      {"sprite 3 at the bottom", 3, 16, 100, 101, 116, 208, 223},
      {"sprite 0 one row lower, last row clipped", 0, 16, 100, 101, 116, 209, 223},
      {"sprite 2 also lower", 2, 100, 100, 101, 116, 125, 140},
      {"sprite 7 not lower", 7, 100, 100, 101, 116, 124, 139},
      {"column 16 clipped", 4, 100, 15, 17, 31, 124, 139},
      {"column position 255 is column 0, all clipped", 4, 100, 255, 1, 0, 0, 0},
      {"right edge clipped", 4, 100, 245, 246, 255, 124, 139},
      {"top row", 5, 224, 100, 101, 116, 0, 15},
      {"first row above the picture", 5, 225, 100, 101, 116, 0, 14},
      {"sprite 1 at the top", 1, 224, 100, 101, 116, 1, 16},
      {"below the picture", 6, 0, 100, 1, 0, 0, 0},
      {"sprite 0 below the picture", 0, 0, 100, 1, 0, 0, 0},
  };
  gfx->Sprites[9].fill(3);
  for (const Case& c : cases) {
    b->ObjectRam.fill(0);
    sprite(c.n, c.row, 9, 2, c.column);
    draw();
    std::set<std::pair<int, int>> want;
    for (int y = c.y0; y <= c.y1 && c.x0 <= c.x1; ++y)
      for (int x = c.x0; x <= c.x1; ++x) want.insert({x, y});
    EXPECT_EQ(pixelsOf(pal(2 * 4 + 3)), want) << c.name;
  }
}

TEST_F(RenderTest, SpriteMirrorsAndNumberBits) {
  // Sprite 5 has two marked pixels: value 1 at (2, 5), value 2 at (0, 0).
  gfx->Sprites[5][5 * 16 + 2] = 1;
  gfx->Sprites[5][0] = 2;
  struct Case {
    uint8_t attr;
    int x1, y1, x2, y2;  // offsets from the sprite's top-left corner
  };
  const Case cases[] = {
      {0x05, 2, 5, 0, 0},
      {0x45, 13, 5, 15, 0},    // left-right
      {0x85, 2, 10, 0, 15},    // top-bottom
      {0xC5, 13, 10, 15, 15},  // both
  };
  for (const Case& c : cases) {
    sprite(4, 100, c.attr, 1, 50);  // top-left corner at (51, 124)
    draw();
    EXPECT_EQ(pixelsOf(pal(4 + 1)), (std::set<std::pair<int, int>>{{51 + c.x1, 124 + c.y1}})) << int(c.attr);
    EXPECT_EQ(pixelsOf(pal(4 + 2)), (std::set<std::pair<int, int>>{{51 + c.x2, 124 + c.y2}})) << int(c.attr);
  }
}

TEST_F(RenderTest, LowerNumberedSpriteOnTopAndTransparentPixelsShowTiles) {
  gfx->Tiles[0].fill(1);  // the whole map in colour group 0, value 1
  gfx->Sprites[1].fill(2);
  gfx->Sprites[2].fill(0);
  gfx->Sprites[2][0] = 3;    // one opaque pixel, the rest transparent
  sprite(6, 100, 1, 1, 50);  // solid, colour group 1, at (51, 124)
  sprite(0, 101, 1, 2, 58);  // solid, colour group 2, at (59, 124): sprites 0-2 sit one row lower
  sprite(3, 100, 2, 3, 54);  // transparent but for (55, 124)
  draw();
  EXPECT_EQ(img.Get(51, 124), pal(4 + 2));
  EXPECT_EQ(img.Get(59, 124), pal(8 + 2)) << "sprite 0 covers sprite 6";
  EXPECT_EQ(img.Get(66, 139), pal(8 + 2));
  EXPECT_EQ(img.Get(55, 124), pal(12 + 3));
  EXPECT_EQ(img.Get(56, 124), pal(4 + 2)) << "sprite 3's transparent pixel shows sprite 6";
  EXPECT_EQ(img.Get(80, 130), pal(1)) << "outside the sprites the tiles show";
}

TEST_F(RenderTest, BulletsOnePerRowLastMatchWins) {
  struct Bullet {
    int n;
    uint8_t row, column;
  };
  struct Case {
    const char* name;
    std::vector<Bullet> bullets;
    std::set<std::pair<int, int>> want;
  };
  const Case cases[] = {
      {"bullet 0 at 240 is row 0", {{0, 240, 100}}, {{150, 0}, {149, 0}}},
      {"bullet 3 at 239 is row 0", {{3, 239, 0}}, {{250, 0}, {249, 0}}},
      {"bullet 2 at 20 is row 220", {{2, 20, 10}}, {{240, 220}, {239, 220}}},
      {"bullet 7 at 20 is row 219", {{7, 20, 10}}, {{240, 219}, {239, 219}}},
      {"row 239 is below the picture", {{5, 0, 10}}, {}},
      {"column position 250 lights column 0 only", {{4, 100, 250}}, {{0, 139}}},
      {"column position 249", {{4, 100, 249}}, {{1, 139}, {0, 139}}},
      {"251 and above light nothing", {{4, 100, 251}, {5, 110, 255}}, {}},
      {"same row: the higher number wins", {{2, 40, 10}, {6, 39, 100}}, {{150, 200}, {149, 200}}},
      {"same row, winner off the picture: none", {{1, 40, 10}, {3, 39, 253}}, {}},
      {"drawn over a sprite", {{4, 100, 100}}, {{150, 139}, {149, 139}}},
      {"different rows both drawn", {{1, 40, 10}, {3, 40, 100}}, {{240, 200}, {239, 200}, {150, 199}, {149, 199}}},
  };
  b->Video.BlueOn = true;
  gfx->Sprites[0].fill(1);
  for (const Case& c : cases) {
    b->ObjectRam.fill(0);
    sprite(7, 100, 0, 0, 139);  // columns 140-155, rows 124-139: bullets are drawn over it
    for (const Bullet& bl : c.bullets) bullet(bl.n, bl.row, bl.column);
    draw();
    EXPECT_EQ(pixelsOf(kBulletColor), c.want) << c.name;
  }
}

TEST_F(RenderTest, HUDDrawsBackgroundAndTilesOnly) {
  gfx = std::make_unique<Gfx>(roms);
  for (int i = 0; i < 32; ++i) gfx->Palette[i] = pal(i);
  gfx->Tiles[3].fill(1);
  gfx->Sprites[0].fill(2);
  b->VideoRam[2 * 32 + 10] = 3;  // image rows 0-7, columns 80-87
  b->Video.StarsOn = true;
  b->Video.StarBlink = 3;
  b->Video.BlueOn = true;
  for (int n = 0; n < 8; ++n) {
    sprite(n, 100 - 20 * n, 0, 0, 30 * n);
    bullet(n, 100 + n, 20 * n);
  }
  draw(/*hudOnly=*/true);
  const video::Image hud = img;
  b->ObjectRam.fill(0);
  b->Video.StarsOn = false;
  draw();
  EXPECT_EQ(hud.Pix, img.Pix) << "the HUD is the picture without stars, sprites and bullets";
  EXPECT_EQ(pixelsOf(pal(1)).size(), 64u);
}

TEST(Rotate, QuarterTurnClockwise) {
  // Every source pixel names its own coordinates.
  video::Image src(kScreenWidth, kScreenHeight), dst(kScreenHeight, kScreenWidth);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) src.Set(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(255 - y)});
  Rotate(src, dst);
  struct Corner {
    int sx, sy, dx, dy;
  };
  const Corner corners[] = {{0, 0, 223, 0}, {255, 223, 0, 255}, {255, 0, 223, 255}, {0, 223, 0, 0}, {10, 0, 223, 10}};
  for (const Corner& c : corners) EXPECT_EQ(dst.Get(c.dx, c.dy), src.Get(c.sx, c.sy)) << c.sx << "," << c.sy;
  for (int y = 0; y < kScreenWidth; ++y)
    for (int x = 0; x < kScreenHeight; ++x) ASSERT_EQ(dst.Get(x, y), src.Get(y, 223 - x)) << x << "," << y;

  video::Image small(kScreenHeight, kScreenWidth - 1);
  const auto before = small.Pix;
  Rotate(src, small);
  EXPECT_EQ(small.Pix, before);
}

}  // namespace
}  // namespace board
