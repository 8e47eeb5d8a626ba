// The sprites' and bullets' boxes outlined on the game's upright picture.

#include "picture/game_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace picture {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// The one-pixel frame just outside a sideways box, the part of it on the
// sideways picture, turned upright as the portrait view is: sideways (x, y)
// is upright (223 - y, x).
Pixels UprightFrame(int x0, int y0, int w, int h) {
  Pixels out;
  for (int y = y0 - 1; y <= y0 + h; ++y) {
    for (int x = x0 - 1; x <= x0 + w; ++x) {
      const bool border = x == x0 - 1 || x == x0 + w || y == y0 - 1 || y == y0 + h;
      if (border && x >= 0 && x < board::kScreenWidth && y >= 0 && y < board::kScreenHeight) {
        out.insert({board::kScreenHeight - 1 - y, x});
      }
    }
  }
  return out;
}

Pixels PixelsOf(const video::Image& image, video::Color colour) {
  Pixels out;
  for (int y = 0; y < image.H; ++y)
    for (int x = 0; x < image.W; ++x)
      if (image.Get(x, y) == colour) out.insert({x, y});
  return out;
}

// Blank ROMs: a black picture with transparent sprites, so that only the
// frames and the bullets have colour.
TEST(GamePicture, DrawBoxesOutlinesTheVisibleBoxesInThePortraitView) {
  const assets::Roms roms;
  const auto machine = std::make_unique<board::Board>(roms);
  GamePicture picture(roms);
  auto sprite = [&](int n, uint8_t row, uint8_t column) {
    machine->ObjectRam[0x40 + 4 * n] = row;
    machine->ObjectRam[0x40 + 4 * n + 3] = column;
  };
  auto bullet = [&](int n, uint8_t row, uint8_t column) {
    machine->ObjectRam[0x60 + 4 * n + 1] = row;
    machine->ObjectRam[0x60 + 4 * n + 3] = column;
  };
  sprite(4, 100, 100);  // sideways columns 101-116, rows 124-139
  sprite(6, 235, 60);   // rows -11 to 4: its frame's top is off the picture
  sprite(5, 100, 245);  // columns 246-261: its frame's right side is off the picture
  bullet(5, 100, 100);  // row 139, columns 149-150
  bullet(0, 40, 10);    // row 200, hidden by bullet 3 on the same row
  bullet(3, 39, 100);   // row 200, columns 149-150
  // The other records, all zero, lie below the picture.

  picture.Render(*machine, /*landscape=*/false);
  picture.DrawBoxes(board::ObjectBoxes(*machine));
  const video::Image& portrait = picture.Portrait();

  Pixels sprites = UprightFrame(101, 124, 16, 16);
  sprites.merge(UprightFrame(61, -11, 16, 16));
  sprites.merge(UprightFrame(246, 124, 16, 16));
  EXPECT_EQ(PixelsOf(portrait, kSpriteBoxColor), sprites);
  Pixels bullets = UprightFrame(149, 139, 2, 1);
  bullets.merge(UprightFrame(149, 200, 2, 1));
  EXPECT_EQ(PixelsOf(portrait, kBulletBoxColor), bullets);
  // The frames lie around the bullets, not over them.
  EXPECT_EQ(PixelsOf(portrait, board::kBulletColor), (Pixels{{84, 149}, {84, 150}, {23, 149}, {23, 150}}));

  // A new Render starts from a clean picture.
  picture.Render(*machine, /*landscape=*/false);
  EXPECT_TRUE(PixelsOf(picture.Portrait(), kSpriteBoxColor).empty());
}

}  // namespace
}  // namespace picture
