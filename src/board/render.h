#pragma once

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

// Turns the 256 x 224 board picture a quarter turn clockwise into the upright
// 224 x 256 dst: dst (x, y) = src (y, 223 - x). Does nothing when either image
// is too small.
void Rotate(const video::Image& src, video::Image& dst);

}  // namespace board
