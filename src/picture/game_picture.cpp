#include "picture/game_picture.h"

#include "stats/panels.h"

namespace picture {

GamePicture::GamePicture(const assets::Roms& roms) : gfx_(std::make_unique<board::Gfx>(roms)) {}

void GamePicture::Render(const board::Board& board, bool landscape) {
  board::Render(board, *gfx_, raw_);
  board::Rotate(raw_, upright_);
  if (!landscape) return;
  board::RenderHud(board, *gfx_, raw_);
  board::Rotate(raw_, hud_);
}

video::Image& GamePicture::Landscape(bool plus, const stats::Tracker& tracker) {
  video::Landscape(canvas_, upright_, hud_);
  if (plus) stats::DrawPanels(canvas_, tracker.Active(), tracker.Game(), tracker.Life());
  return canvas_;
}

}  // namespace picture
