// One whole displayed frame, from the board's video state to the landscape
// canvas, compared byte for byte with a reference picture.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/gfx.h"
#include "board/render.h"
#include "video/landscape.h"

namespace board {
namespace {

using Rows8 = std::array<const char*, 8>;

// Pixel art to ROM bytes: '.' is 0, '1' to '3' the pixel value; plane 0 (the
// first half of the ROM) holds the high bit, plane 1 the low bit.
void PutTileArt(std::array<uint8_t, 4096>& rom, int tile, const Rows8& rows) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int v = rows[y][x] == '.' ? 0 : rows[y][x] - '0';
      if (v & 2) rom[8 * tile + y] |= static_cast<uint8_t>(0x80 >> x);
      if (v & 1) rom[2048 + 8 * tile + y] |= static_cast<uint8_t>(0x80 >> x);
    }
}

// A 16 x 16 sprite n is the four tiles 4n (top-left), 4n + 1 (top-right),
// 4n + 2 (bottom-left) and 4n + 3 (bottom-right).
void PutSpriteArt(std::array<uint8_t, 4096>& rom, int sprite, const std::array<const char*, 16>& rows) {
  for (int q = 0; q < 4; ++q) {
    std::array<std::string, 8> quarter;
    Rows8 ptrs;
    for (int y = 0; y < 8; ++y) {
      quarter[y] = std::string(rows[(q / 2) * 8 + y] + (q % 2) * 8, 8);
      ptrs[y] = quarter[y].c_str();
    }
    PutTileArt(rom, 4 * sprite + q, ptrs);
  }
}

assets::Roms SyntheticRoms() {
  assets::Roms roms;
  auto& rom = roms.Gfx;
  PutTileArt(rom, 1, {"33333333", "3......3", "3.2222.3", "3.2..2.3", "3.2..2.3", "3.2222.3", "3......3", "33333333"});
  PutTileArt(rom, 2, {"1.......", "11......", "1.1.....", "1..1....", "1...1...", "1....1..", "1.....1.", "22222222"});
  PutTileArt(rom, 3, {"2.2.2.2.", ".3.3.3.3", "2.2.2.2.", ".3.3.3.3", "2.2.2.2.", ".3.3.3.3", "2.2.2.2.", ".3.3.3.3"});
  PutTileArt(rom, 4, {"........", ".333333.", ".3......", ".3333...", ".3......", ".3......", ".3...11.", "......11"});
  // Sprite 10: a big F with a block in the lower right, lopsided both ways so
  // that every mirror shows.
  PutSpriteArt(rom, 10,
               {"................", ".33333333333....", ".32222222223....", ".32222222223....", ".3223333333.....",
                ".3223...........", ".32233333333....", ".3222222223.....", ".3222222223.....", ".3223333333.....",
                ".3223...........", ".3223...........", ".3223......1111.", ".3223......1111.", ".3333......1111.",
                "................"});
  // Sprite 11: a ring with a solid centre.
  std::array<std::string, 16> ring;
  std::array<const char*, 16> ringRows;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
      ring[y] += d2 <= 36 ? '3' : (d2 >= 100 && d2 <= 225 ? '2' : '.');
    }
    ringRows[y] = ring[y].c_str();
  }
  PutSpriteArt(rom, 11, ringRows);

  // Eight colour groups of three colours each; entry 0 of a group is never shown.
  const uint8_t prom[32] = {0x00, 0x07, 0x3F, 0xFF, 0x00, 0x38, 0xC0, 0xF8, 0x00, 0xC7, 0x1F,
                            0x52, 0x00, 0x3C, 0xE4, 0x80, 0x00, 0x2D, 0x92, 0xDB, 0x00, 0x05,
                            0x28, 0x7F, 0x00, 0x48, 0x89, 0xB6, 0x00, 0x12, 0xA4, 0x6E};
  std::memcpy(roms.Prom.data(), prom, 32);
  return roms;
}

void Sprite(Board& b, int n, uint8_t row, uint8_t attr, uint8_t colour, uint8_t column) {
  uint8_t* rec = &b.ObjectRam[0x40 + 4 * n];
  rec[0] = row, rec[1] = attr, rec[2] = colour, rec[3] = column;
}

void Bullet(Board& b, int n, uint8_t row, uint8_t column) {
  b.ObjectRam[0x60 + 4 * n + 1] = row;
  b.ObjectRam[0x60 + 4 * n + 3] = column;
}

// The board state of the reference picture.
void Scene(Board& b) {
  b.Video.StarsOn = true;
  b.Video.BlueOn = true;
  b.Video.StarBlink = 3;
  for (int j = 0; j < 32; ++j) {
    const bool hud = j < 5 || j >= 30;              // score and status columns: fixed, glyphs and boxes
    b.ObjectRam[2 * j] = hud ? 0 : uint8_t(5 * j);  // the playfield columns each scroll their own amount
    b.ObjectRam[2 * j + 1] = uint8_t(j % 8);
    for (int r = 0; r < 32; ++r) {
      uint8_t tile = 0;
      if (hud) {
        tile = (r + j) % 3 == 0 ? 4 : ((r + j) % 3 == 1 ? 1 : 0);
      } else if ((r + j) % 5 == 0) {
        tile = 1;
      } else if ((r + 3 * j) % 13 == 0) {
        tile = 2;
      } else if (r % 7 == 3 && j % 3 == 0) {
        tile = 3;
      }
      b.VideoRam[r * 32 + j] = tile;
    }
  }
  Sprite(b, 0, 80, 10, 2, 100);         // F
  Sprite(b, 1, 80, 10 | 0x40, 3, 140);  // F mirrored left-right
  Sprite(b, 2, 80, 10 | 0x80, 4, 180);  // F mirrored top-bottom
  Sprite(b, 3, 80, 10 | 0xC0, 5, 210);  // both; one row higher than sprites 0-2
  Sprite(b, 4, 72, 11, 1, 108);         // ring under sprite 0
  Sprite(b, 5, 150, 11, 6, 5);          // ring cut at column 17
  Sprite(b, 6, 230, 10, 7, 60);         // F cut by the picture's top edge
  Sprite(b, 7, 226, 11, 0, 66);         // ring under sprite 6
  Bullet(b, 0, 240 - 50, 100);          // row 50
  Bullet(b, 1, 240 - 100, 200);
  Bullet(b, 2, 240 - 10, 20);
  Bullet(b, 3, 239 - 120, 30);  // row 120, hidden by bullet 5
  Bullet(b, 4, 239 - 160, 120);
  Bullet(b, 5, 239 - 120, 60);
  Bullet(b, 6, 239 - 180, 150);
  Bullet(b, 7, 239 - 200, 250);  // one pixel at column 0
}

TEST(Golden, LandscapeFrameOfABusyBoard) {
  const assets::Roms roms = SyntheticRoms();
  auto b = std::make_unique<Board>(roms);
  const auto gfx = std::make_unique<Gfx>(roms);
  Scene(*b);

  video::Image picture(kScreenWidth, kScreenHeight), hud(kScreenWidth, kScreenHeight);
  video::Image upright(kScreenHeight, kScreenWidth), uprightHUD(kScreenHeight, kScreenWidth);
  video::Image canvas(video::kLandscapeW, video::kLandscapeH);
  Render(*b, *gfx, picture);
  RenderHud(*b, *gfx, hud);
  Rotate(picture, upright);
  Rotate(hud, uprightHUD);
  video::Landscape(canvas, upright, uprightHUD);

  EXPECT_TRUE(testsupport::MatchesGolden(canvas, "landscape"));
}

}  // namespace
}  // namespace board
