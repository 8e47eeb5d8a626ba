#pragma once

#include "board/board.h"
#include "board/gfx.h"
#include "video/image.h"

namespace board {

// The board's own picture: 256 pixels wide, 224 rows high, drawn sideways to
// the upright monitor.
inline constexpr int kScreenW = 256;
inline constexpr int kScreenH = 224;

inline constexpr video::Color kBackground{0, 0, 0, 255};
inline constexpr video::Color kBlueBackground{0, 0, 86, 255};
inline constexpr video::Color kBulletColor{255, 255, 0, 255};

// Draws a whole frame of the board's video state into the top-left 256 x 224
// pixels of img: background, stars, tiles, sprites 7 down to 0, bullets. With
// hudOnly set only the background and the tile layer are drawn, which is what
// the landscape view cuts its score and status strips from. Every pixel of
// the area is overwritten, with alpha 255. An image smaller than 256 x 224 is
// left untouched. Allocates nothing.
void render(const Board& b, const Gfx& gfx, video::Image& img, bool hudOnly);

// The full picture.
inline void Render(const Board& b, const Gfx& gfx, video::Image& img) { render(b, gfx, img, false); }
// Background and tiles only.
inline void RenderHUD(const Board& b, const Gfx& gfx, video::Image& img) { render(b, gfx, img, true); }

// Turns the 256 x 224 board picture a quarter turn clockwise into the upright
// 224 x 256 dst: dst (x, y) = src (y, 223 - x). Does nothing when either image
// is too small.
void Rotate(const video::Image& src, video::Image& dst);

}  // namespace board
