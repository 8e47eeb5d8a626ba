#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/gfx.h"
#include "video/image.h"

namespace board {

// The board's own picture: 256 pixels wide, 224 rows high, drawn sideways to
// the upright monitor.
inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 224;

inline constexpr video::Color kBackground{0, 0, 0, 255};
inline constexpr video::Color kBlueBackground{0, 0, 86, 255};
inline constexpr video::Color kBulletColor{255, 255, 0, 255};

// Draws a whole frame of the board's video state into the top-left 256 x 224
// pixels of `image`: background, stars, tiles, sprites 7 down to 0, bullets.
// Every pixel of the area is overwritten, with alpha 255. An image smaller
// than 256 x 224 is left untouched. Allocates nothing.
void Render(const Board& board, const Gfx& gfx, video::Image& image);
// The same with only the background and the tile layer, which is what the
// landscape view cuts its score and status strips from.
void RenderHud(const Board& board, const Gfx& gfx, video::Image& image);

// One sprite or bullet of the frame as the video circuit places it, in the board's sideways picture
// (x across 0..255, y down 0..223). A box may reach outside the picture or lie wholly outside it.
struct ObjectBox {
  enum class Kind : uint8_t { kSprite, kBullet };
  Kind Kind = Kind::kSprite;
  int Index = 0;  // 0-7 among its kind
  int X = 0, Y = 0, W = 0, H = 0;
  // Some of it lands on the picture (sprites: columns >= 17). A bullet is
  // drawn on the one row where its counter matches; when a later bullet
  // matches the same row, the circuit draws that one alone, and this one is
  // not visible.
  bool Visible = false;
  uint8_t Code = 0, Colour = 0;  // sprites: the graphic (attr & 0x3F) and colour group (& 7)
  bool FlipX = false, FlipY = false;
};
inline constexpr int kObjectCount = 16;  // sprites 0-7, then bullets 0-7
// The places Render draws the sprites and bullets at: a sprite's box is its
// 16 x 16 cell, a bullet's the 2 x 1 pixels it draws.
std::array<ObjectBox, kObjectCount> ObjectBoxes(const Board& board);

// Turns the 256 x 224 board picture a quarter turn clockwise into the upright
// 224 x 256 dst: dst (x, y) = src (y, 223 - x). Does nothing when either image
// is too small.
void Rotate(const video::Image& src, video::Image& dst);

}  // namespace board
