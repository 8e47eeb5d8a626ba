#include "board/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "video/draw.h"

namespace board {
namespace {

constexpr video::Color kSentinel{1, 2, 3, 4};

// A board with zero ROMs and a Gfx whose tables the tests fill by hand: all
// tiles and sprites blank, no stars, and 32 palette colours that differ from
// each other and from the fixed background and bullet colours.
struct RenderTest : ::testing::Test {
  assets::Roms Roms;
  std::unique_ptr<board::Board> Board = std::make_unique<board::Board>(Roms);
  std::unique_ptr<board::Gfx> Gfx = std::make_unique<board::Gfx>(Roms);
  video::Image Picture{kScreenWidth, kScreenHeight};

  RenderTest() {
    Gfx->Stars.fill(0);
    for (int i = 0; i < 32; ++i) Gfx->Palette[i] = Pal(i);
  }
  static video::Color Pal(int i) { return {uint8_t(8 * i + 7), uint8_t(250 - 7 * i), uint8_t(3 * i + 1), 255}; }

  void Draw(bool hudOnly = false) {
    video::Fill(Picture, {0, 0, Picture.W, Picture.H}, kSentinel);
    if (hudOnly) {
      RenderHud(*Board, *Gfx, Picture);
    } else {
      Render(*Board, *Gfx, Picture);
    }
  }
  // The pixels of the picture that have colour c.
  std::set<std::pair<int, int>> PixelsOf(video::Color c) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (Picture.Get(x, y) == c) out.insert({x, y});
    return out;
  }
  void Sprite(int n, uint8_t row, uint8_t attr, uint8_t colour, uint8_t column) {
    uint8_t* rec = &Board->ObjectRam[0x40 + 4 * n];
    rec[0] = row, rec[1] = attr, rec[2] = colour, rec[3] = column;
  }
  void Bullet(int n, uint8_t row, uint8_t column) {
    Board->ObjectRam[0x60 + 4 * n + 1] = row;
    Board->ObjectRam[0x60 + 4 * n + 3] = column;
  }
};

TEST_F(RenderTest, BackgroundCoversThePictureWithAlpha255) {
  for (bool blue : {false, true}) {
    Board->Video.BlueOn = blue;
    Draw();
    const video::Color want = blue ? kBlueBackground : kBackground;
    EXPECT_EQ(PixelsOf(want).size(), size_t(kScreenWidth * kScreenHeight)) << "blue " << blue;
  }
}

TEST_F(RenderTest, DrawsOnlyTheTopLeftOfALargerImageAndNothingIntoASmallerOne) {
  Gfx->Tiles[0].fill(1);
  video::Image big(300, 240);
  video::Fill(big, {0, 0, 300, 240}, kSentinel);
  Render(*Board, *Gfx, big);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool inside = x < kScreenWidth && y < kScreenHeight;
      ASSERT_EQ(big.Get(x, y), inside ? Pal(1) : kSentinel) << x << "," << y;
    }
  for (auto [w, h] : {std::pair{255, 224}, std::pair{256, 223}, std::pair{0, 0}}) {
    video::Image small(w, h);
    if (w > 0) video::Fill(small, {0, 0, w, h}, kSentinel);
    const auto before = small.Pix;
    Render(*Board, *Gfx, small);
    EXPECT_EQ(small.Pix, before) << w << "x" << h;
  }
}

// Star entries are read two per column from (y + 16) * 512 + 2x: the entry
// after that one first, then that one.
int StarEntry(int x, int y) { return (y + 16) * 512 + 2 * x; }

TEST_F(RenderTest, StarsByColumnGroupBlinkPhaseAndColour) {
  struct Case {
    const char* Name;
    int Blink, X, Y;
    uint8_t First, Second;  // entries e + 1 and e
    int Want;               // StarColors index shown, or -1 for background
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
  Board->Video.StarsOn = true;
  Board->Video.BlueOn = true;
  for (const Case& c : cases) {
    Gfx->Stars.fill(0);
    Gfx->Stars[StarEntry(c.X, c.Y) + 1] = c.First;
    Gfx->Stars[StarEntry(c.X, c.Y)] = c.Second;
    Board->Video.StarBlink = c.Blink;
    Draw();
    const video::Color want = c.Want < 0 ? kBlueBackground : Gfx->StarColors[c.Want];
    EXPECT_EQ(Picture.Get(c.X, c.Y), want) << c.Name;
    // Nothing else of the picture is a star.
    EXPECT_EQ(PixelsOf(kBlueBackground).size(), size_t(kScreenWidth * kScreenHeight - (c.Want < 0 ? 0 : 1))) << c.Name;
  }
}

TEST_F(RenderTest, StarsShowOnlyThroughTransparentTilePixels) {
  // Every tile row alternates transparent and value-1 pixels; a star sits in
  // each examined column of row 0 (columns 8-15, 24-31, ...).
  for (int i = 0; i < 64; ++i) Gfx->Tiles[0][i] = static_cast<uint8_t>(i % 2);
  for (int x = 0; x < kScreenWidth; ++x) Gfx->Stars[StarEntry(x, 0)] = 0x83;
  Board->Video.StarsOn = true;
  Board->Video.StarBlink = 3;
  Draw();
  for (int x = 0; x < kScreenWidth; ++x) {
    const bool examined = (x & 8) != 0;
    const video::Color want = x % 2 == 1 ? Pal(1) : (examined ? Gfx->StarColors[3] : kBackground);
    EXPECT_EQ(Picture.Get(x, 0), want) << x;
  }
}

TEST_F(RenderTest, NoStarsWhenSwitchedOffOrInTheHUD) {
  Gfx = std::make_unique<board::Gfx>(Roms);  // the real star field
  for (int i = 0; i < 32; ++i) Gfx->Palette[i] = Pal(i);
  Board->Video.StarBlink = 3;
  Board->Video.StarsOn = true;
  Draw();
  EXPECT_LT(PixelsOf(kBackground).size(), size_t(kScreenWidth * kScreenHeight))
      << "the star field should show some stars";
  Draw(/*hudOnly=*/true);
  EXPECT_EQ(PixelsOf(kBackground).size(), size_t(kScreenWidth * kScreenHeight));
  Board->Video.StarsOn = false;
  Draw();
  EXPECT_EQ(PixelsOf(kBackground).size(), size_t(kScreenWidth * kScreenHeight));
}

// Through the real star table: phase 0 and 1 show only colours with bit 5 or
// bit 3, phase 2 only rows with bit 1 set. Star colours are told apart by RGB.
TEST_F(RenderTest, RealStarFieldBlinks) {
  Gfx = std::make_unique<board::Gfx>(Roms);
  Board->Video.StarsOn = true;
  auto colourIndex = [&](video::Color c) {
    for (int j = 0; j < 64; ++j)
      if (Gfx->StarColors[j] == c) return j;
    return -1;
  };
  for (int phase = 0; phase < 4; ++phase) {
    Board->Video.StarBlink = phase;
    Draw();
    int shown = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        if (Picture.Get(x, y) == kBackground) continue;
        ++shown;
        const int j = colourIndex(Picture.Get(x, y));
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
  std::copy(row0, row0 + 8, Gfx->Tiles[7].begin());
  Board->Video.BlueOn = true;
  Board->VideoRam[2 * 32 + 5] = 7;     // map row 2, column 5: image row 0 under scroll 0 is map row 2
  Board->ObjectRam[2 * 5 + 1] = 0xFB;  // colour group 3; the upper bits do not matter
  Draw();
  for (int k = 0; k < 8; ++k) {
    const video::Color want = row0[k] == 0 ? kBlueBackground : Pal(3 * 4 + row0[k]);
    EXPECT_EQ(Picture.Get(40 + k, 0), want) << k;
  }
  EXPECT_EQ(PixelsOf(kBlueBackground).size(), size_t(kScreenWidth * kScreenHeight - 6));
}

// Tile 1 has a solid first row; placed in one map row of one column, it shows
// as one image row, (y + scroll + 16) mod 256 = 8 * map row.
TEST_F(RenderTest, ColumnScrollWrapsInTheMap) {
  struct Case {
    uint8_t Scroll;
    int MapRow;
    int WantY;  // -1: outside the picture
  };
  const Case cases[] = {
      {0, 2, 0},   {8, 3, 0},   {0, 29, 216},  {0, 30, -1}, {0, 0, -1},
      {240, 0, 0}, {239, 0, 1}, {16, 29, 200}, {3, 3, 5},   {17, 4, -1},
  };
  std::fill(Gfx->Tiles[1].begin(), Gfx->Tiles[1].begin() + 8, 2);
  const int col = 9;
  for (const Case& c : cases) {
    Board->VideoRam.fill(0);
    Board->VideoRam[c.MapRow * 32 + col] = 1;
    Board->VideoRam[c.MapRow * 32 + col + 1] = 1;  // the next column, unscrolled, as a witness
    Board->ObjectRam[2 * col] = c.Scroll;
    Draw();
    std::set<std::pair<int, int>> want;
    for (int k = 0; k < 8; ++k) {
      if (c.WantY >= 0 && c.WantY < kScreenHeight) want.insert({8 * col + k, c.WantY});
      const int witnessY = (8 * c.MapRow - 16) & 0xFF;
      if (witnessY < kScreenHeight) want.insert({8 * (col + 1) + k, witnessY});
    }
    EXPECT_EQ(PixelsOf(Pal(2)), want) << "scroll " << int(c.Scroll) << " map row " << c.MapRow;
  }
}

// A solid 16 x 16 sprite: where it lands for various record positions.
TEST_F(RenderTest, SpritePlacementAndClipping) {
  struct Case {
    const char* Name;
    int Number;
    uint8_t Row, Column;
    int X0, X1, Y0, Y1;  // inclusive; x0 > x1 when nothing is drawn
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
  Gfx->Sprites[9].fill(3);
  for (const Case& c : cases) {
    Board->ObjectRam.fill(0);
    Sprite(c.Number, c.Row, 9, 2, c.Column);
    Draw();
    std::set<std::pair<int, int>> want;
    for (int y = c.Y0; y <= c.Y1 && c.X0 <= c.X1; ++y)
      for (int x = c.X0; x <= c.X1; ++x) want.insert({x, y});
    EXPECT_EQ(PixelsOf(Pal(2 * 4 + 3)), want) << c.Name;
  }
}

TEST_F(RenderTest, SpriteMirrorsAndNumberBits) {
  // Sprite 5 has two marked pixels: value 1 at (2, 5), value 2 at (0, 0).
  Gfx->Sprites[5][5 * 16 + 2] = 1;
  Gfx->Sprites[5][0] = 2;
  struct Case {
    uint8_t Attr;
    int X1, Y1, X2, Y2;  // offsets from the sprite's top-left corner
  };
  const Case cases[] = {
      {0x05, 2, 5, 0, 0},
      {0x45, 13, 5, 15, 0},    // left-right
      {0x85, 2, 10, 0, 15},    // top-bottom
      {0xC5, 13, 10, 15, 15},  // both
  };
  for (const Case& c : cases) {
    Sprite(4, 100, c.Attr, 1, 50);  // top-left corner at (51, 124)
    Draw();
    EXPECT_EQ(PixelsOf(Pal(4 + 1)), (std::set<std::pair<int, int>>{{51 + c.X1, 124 + c.Y1}})) << int(c.Attr);
    EXPECT_EQ(PixelsOf(Pal(4 + 2)), (std::set<std::pair<int, int>>{{51 + c.X2, 124 + c.Y2}})) << int(c.Attr);
  }
}

TEST_F(RenderTest, LowerNumberedSpriteOnTopAndTransparentPixelsShowTiles) {
  Gfx->Tiles[0].fill(1);  // the whole map in colour group 0, value 1
  Gfx->Sprites[1].fill(2);
  Gfx->Sprites[2].fill(0);
  Gfx->Sprites[2][0] = 3;    // one opaque pixel, the rest transparent
  Sprite(6, 100, 1, 1, 50);  // solid, colour group 1, at (51, 124)
  Sprite(0, 101, 1, 2, 58);  // solid, colour group 2, at (59, 124): sprites 0-2 sit one row lower
  Sprite(3, 100, 2, 3, 54);  // transparent but for (55, 124)
  Draw();
  EXPECT_EQ(Picture.Get(51, 124), Pal(4 + 2));
  EXPECT_EQ(Picture.Get(59, 124), Pal(8 + 2)) << "sprite 0 covers sprite 6";
  EXPECT_EQ(Picture.Get(66, 139), Pal(8 + 2));
  EXPECT_EQ(Picture.Get(55, 124), Pal(12 + 3));
  EXPECT_EQ(Picture.Get(56, 124), Pal(4 + 2)) << "sprite 3's transparent pixel shows sprite 6";
  EXPECT_EQ(Picture.Get(80, 130), Pal(1)) << "outside the sprites the tiles show";
}

TEST_F(RenderTest, BulletsOnePerRowLastMatchWins) {
  struct BulletRecord {
    int Number;
    uint8_t Row, Column;
  };
  struct Case {
    const char* Name;
    std::vector<BulletRecord> Bullets;
    std::set<std::pair<int, int>> Want;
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
  Board->Video.BlueOn = true;
  Gfx->Sprites[0].fill(1);
  for (const Case& c : cases) {
    Board->ObjectRam.fill(0);
    Sprite(7, 100, 0, 0, 139);  // columns 140-155, rows 124-139: bullets are drawn over it
    for (const BulletRecord& bl : c.Bullets) Bullet(bl.Number, bl.Row, bl.Column);
    Draw();
    EXPECT_EQ(PixelsOf(kBulletColor), c.Want) << c.Name;
  }
}

// The pixels of a box that land on the picture: sprites only from column 17.
std::set<std::pair<int, int>> BoxPixels(const ObjectBox& box) {
  const int firstColumn = box.Kind == ObjectBox::Kind::kSprite ? 17 : 0;
  std::set<std::pair<int, int>> out;
  for (int y = std::max(box.Y, 0); y < std::min(box.Y + box.H, kScreenHeight); ++y)
    for (int x = std::max(box.X, firstColumn); x < std::min(box.X + box.W, kScreenWidth); ++x) out.insert({x, y});
  return out;
}

// A solid sprite drawn alone fills exactly the part of its box on the
// picture, for every row and every column position: the box touches the
// drawn pixels on all four sides, through the row and column wrap-around,
// the first three sprites' lower row and the hidden first columns.
TEST_F(RenderTest, SpriteBoxesAreWhereTheSpritesAreDrawn) {
  Gfx->Sprites[9].fill(3);
  const video::Color solid = Pal(2 * 4 + 3);
  for (int number : {0, 2, 3, 7}) {
    for (int position = 0; position < 256; ++position) {
      for (bool byRow : {true, false}) {
        Board->ObjectRam.fill(0);
        Sprite(number, byRow ? position : 100, 9, 2, byRow ? 100 : position);
        Draw();
        const std::array<ObjectBox, kObjectCount> boxes = ObjectBoxes(*Board);
        const ObjectBox& box = boxes[number];
        SCOPED_TRACE(testing::Message() << "sprite " << number << (byRow ? " row " : " column ") << position);
        ASSERT_EQ(box.Kind, ObjectBox::Kind::kSprite);
        ASSERT_EQ(box.Index, number);
        ASSERT_EQ(box.W, 16);
        ASSERT_EQ(box.H, 16);
        const std::set<std::pair<int, int>> drawn = PixelsOf(solid);
        ASSERT_EQ(BoxPixels(box), drawn);
        ASSERT_EQ(box.Visible, !drawn.empty());
      }
    }
  }
  // The wrap-around by hand: row 240 is the row just above the picture,
  // 239 shows the sprite's last row; column 255 is column 0.
  struct Case {
    const char* Name;
    int Number;
    uint8_t Row, Column;
    int X, Y;
    bool Visible;
  };
  const Case cases[] = {
      {"row 16: the bottom rows", 3, 16, 100, 101, 208, true},
      {"sprite 0 one row lower", 0, 16, 100, 101, 209, true},
      {"row 240 above the picture", 4, 240, 100, 101, -16, false},
      {"row 239 shows one row", 4, 239, 100, 101, -15, true},
      {"sprite 1 at row 240 shows one row", 1, 240, 100, 101, -15, true},
      {"row 0 below the picture", 4, 0, 100, 101, 224, false},
      {"column 255 is column 0, all hidden", 4, 100, 255, 0, 124, false},
      {"column 0 ends at column 16, hidden", 4, 100, 0, 1, 124, false},
      {"column 1 shows column 17 alone", 4, 100, 1, 2, 124, true},
      {"column 254 shows column 255 alone", 4, 100, 254, 255, 124, true},
  };
  for (const Case& c : cases) {
    Board->ObjectRam.fill(0);
    Sprite(c.Number, c.Row, 9, 2, c.Column);
    const ObjectBox box = ObjectBoxes(*Board)[c.Number];
    EXPECT_EQ(box.X, c.X) << c.Name;
    EXPECT_EQ(box.Y, c.Y) << c.Name;
    EXPECT_EQ(box.Visible, c.Visible) << c.Name;
  }
}

// The box's graphic, colour group and mirrors are those the sprite is drawn
// with: a marked pixel lands where they put it in the box.
TEST_F(RenderTest, SpriteBoxesGraphicColourAndMirrors) {
  Gfx->Sprites[37][5 * 16 + 2] = 1;  // (2, 5) of the graphic
  struct Case {
    uint8_t Attr, Colour;
    bool FlipX, FlipY;
  };
  const Case cases[] = {
      {0x25, 0xFB, false, false}, {0x65, 0x03, true, false}, {0xA5, 0x0B, false, true}, {0xE5, 0x83, true, true}};
  for (const Case& c : cases) {
    Board->ObjectRam.fill(0);
    Sprite(6, 100, c.Attr, c.Colour, 50);
    Draw();
    const ObjectBox box = ObjectBoxes(*Board)[6];
    SCOPED_TRACE(testing::Message() << "attributes " << int(c.Attr));
    EXPECT_EQ(box.Code, 37);
    EXPECT_EQ(box.Colour, 3);
    EXPECT_EQ(box.FlipX, c.FlipX);
    EXPECT_EQ(box.FlipY, c.FlipY);
    const int x = box.X + (box.FlipX ? 15 - 2 : 2), y = box.Y + (box.FlipY ? 15 - 5 : 5);
    EXPECT_EQ(PixelsOf(Pal(box.Colour * 4 + 1)), (std::set<std::pair<int, int>>{{x, y}}));
  }
}

// A bullet's box is the two pixels it lights, for every row and column
// position; of two bullets on one row only the one drawn is visible.
TEST_F(RenderTest, BulletBoxesAreTheDrawnPixels) {
  for (int number : {1, 6}) {
    for (int position = 0; position < 256; ++position) {
      for (bool byRow : {true, false}) {
        Board->ObjectRam.fill(0);
        Bullet(number, byRow ? position : 100, byRow ? 100 : position);
        Draw();
        const ObjectBox box = ObjectBoxes(*Board)[8 + number];
        SCOPED_TRACE(testing::Message() << "bullet " << number << (byRow ? " row " : " column ") << position);
        ASSERT_EQ(box.Kind, ObjectBox::Kind::kBullet);
        ASSERT_EQ(box.Index, number);
        ASSERT_EQ(box.W, 2);
        ASSERT_EQ(box.H, 1);
        const std::set<std::pair<int, int>> drawn = PixelsOf(kBulletColor);
        ASSERT_EQ(box.Visible, !drawn.empty());
        // The other bullets, at row position 0, lie below the picture.
        ASSERT_EQ(BoxPixels(box), drawn);
      }
    }
  }
  struct BulletRecord {
    int Number;
    uint8_t Row, Column;
    bool Visible;
  };
  struct Case {
    const char* Name;
    std::vector<BulletRecord> Bullets;
  };
  const Case cases[] = {
      {"same row: the higher number", {{2, 40, 10, false}, {6, 39, 100, true}}},
      {"same row, the later one off the picture", {{1, 40, 10, false}, {3, 39, 253, false}}},
      {"different rows", {{1, 40, 10, true}, {3, 40, 100, true}}},
      {"three on a row", {{0, 40, 10, false}, {4, 39, 20, false}, {5, 39, 30, true}}},
  };
  for (const Case& c : cases) {
    Board->ObjectRam.fill(0);
    for (const BulletRecord& bl : c.Bullets) Bullet(bl.Number, bl.Row, bl.Column);
    Draw();
    const std::array<ObjectBox, kObjectCount> boxes = ObjectBoxes(*Board);
    for (const BulletRecord& bl : c.Bullets) {
      EXPECT_EQ(boxes[8 + bl.Number].Visible, bl.Visible) << c.Name << ", bullet " << bl.Number;
    }
    std::set<std::pair<int, int>> visible;
    for (const ObjectBox& box : boxes) {
      if (box.Visible) visible.merge(BoxPixels(box));
    }
    EXPECT_EQ(PixelsOf(kBulletColor), visible) << c.Name;
  }
}

TEST_F(RenderTest, HUDDrawsBackgroundAndTilesOnly) {
  Gfx = std::make_unique<board::Gfx>(Roms);
  for (int i = 0; i < 32; ++i) Gfx->Palette[i] = Pal(i);
  Gfx->Tiles[3].fill(1);
  Gfx->Sprites[0].fill(2);
  Board->VideoRam[2 * 32 + 10] = 3;  // image rows 0-7, columns 80-87
  Board->Video.StarsOn = true;
  Board->Video.StarBlink = 3;
  Board->Video.BlueOn = true;
  for (int n = 0; n < 8; ++n) {
    Sprite(n, 100 - 20 * n, 0, 0, 30 * n);
    Bullet(n, 100 + n, 20 * n);
  }
  Draw(/*hudOnly=*/true);
  const video::Image hud = Picture;
  Board->ObjectRam.fill(0);
  Board->Video.StarsOn = false;
  Draw();
  EXPECT_EQ(hud.Pix, Picture.Pix) << "the HUD is the picture without stars, sprites and bullets";
  EXPECT_EQ(PixelsOf(Pal(1)).size(), 64u);
}

TEST(Rotate, QuarterTurnClockwise) {
  // Every source pixel names its own coordinates.
  video::Image src(kScreenWidth, kScreenHeight), dst(kScreenHeight, kScreenWidth);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) src.Set(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(255 - y)});
  Rotate(src, dst);
  struct Corner {
    int Sx, Sy, Dx, Dy;
  };
  const Corner corners[] = {{0, 0, 223, 0}, {255, 223, 0, 255}, {255, 0, 223, 255}, {0, 223, 0, 0}, {10, 0, 223, 10}};
  for (const Corner& c : corners) EXPECT_EQ(dst.Get(c.Dx, c.Dy), src.Get(c.Sx, c.Sy)) << c.Sx << "," << c.Sy;
  for (int y = 0; y < kScreenWidth; ++y)
    for (int x = 0; x < kScreenHeight; ++x) ASSERT_EQ(dst.Get(x, y), src.Get(y, 223 - x)) << x << "," << y;

  video::Image small(kScreenHeight, kScreenWidth - 1);
  const auto before = small.Pix;
  Rotate(src, small);
  EXPECT_EQ(small.Pix, before);
}

}  // namespace
}  // namespace board
