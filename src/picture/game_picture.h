#pragma once

#include <memory>
#include <span>

#include "assets/roms.h"
#include "board/board.h"
#include "board/gfx.h"
#include "board/render.h"
#include "stats/tracker.h"
#include "video/image.h"
#include "video/landscape.h"

namespace picture {

// The outlines DrawBoxes draws around the sprites and the bullets.
inline constexpr video::Color kSpriteBoxColor{0, 255, 0, 255};
inline constexpr video::Color kBulletBoxColor{255, 0, 255, 255};

// The game's own picture as the machine stands, in the two views: the
// board's picture turned upright (the portrait view, 224 x 256), or the
// landscape canvas (384 x 216) with the game in the middle, the HUD strips
// in the side panels and, with RAIDLINE+, the statistics panels over them.
// It holds nothing of the program around the machine: no DIP button, toast,
// screen or mark. Allocates nothing once built.
class GamePicture {
 public:
  // Decodes the set's tile and sprite graphics once.
  explicit GamePicture(const assets::Roms& roms);

  // Draws the board's picture; for the landscape view its tile layer too,
  // which the side panels are cut from.
  void Render(const board::Board& board, bool landscape);

  // Outlines each visible box on the portrait view of the last Render, which
  // the landscape view is composed from: a frame one pixel wide just
  // outside the box, so that it covers nothing of the object, in
  // kSpriteBoxColor or kBulletBoxColor, clipped to the picture.
  void DrawBoxes(std::span<const board::ObjectBox> boxes);

  // The board's picture as the video circuit draws it, sideways (256 x 224),
  // after a Render for the portrait view.
  const video::Image& Sideways() const { return raw_; }
  // The portrait view of the last Render, the caller's to draw on until the
  // next.
  video::Image& Portrait() { return upright_; }
  // The landscape view of the last Render for it, composed anew, with the
  // tracker's panels when plus. The canvas is the caller's to draw on until
  // the next call.
  video::Image& Landscape(bool plus, const stats::Tracker& tracker);

 private:
  std::unique_ptr<board::Gfx> gfx_;
  video::Image raw_{board::kScreenWidth, board::kScreenHeight};      // the board's picture, sideways
  video::Image upright_{board::kScreenHeight, board::kScreenWidth};  // the game picture upright
  video::Image hud_{board::kScreenHeight, board::kScreenWidth};      // the tile layer alone, upright
  video::Image canvas_{video::kLandscapeW, video::kLandscapeH};      // the landscape composition
};

}  // namespace picture
