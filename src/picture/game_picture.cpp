/*
 * Keeps the game picture in a chain of reused images: the board is drawn sideways, rotated
 * upright, and for landscape composed with the HUD strips onto a canvas. Render must come first,
 * then DrawBoxes if wanted, then Landscape, since each works on what the one before left behind.
 */
#include "picture/game_picture.h"

#include "stats/panels.h"
#include "video/draw.h"

namespace picture {

GamePicture::GamePicture(const assets::Roms& roms) : gfx_(std::make_unique<board::Gfx>(roms)) {}

void GamePicture::Render(const board::Board& board, bool landscape) {
  board::Render(board, *gfx_, raw_);
  // The picture must be rotated out before RenderHud draws over the same raw image.
  board::Rotate(raw_, upright_);
  if (!landscape) return;
  board::RenderHud(board, *gfx_, raw_);
  board::Rotate(raw_, hud_);
}

void GamePicture::DrawBoxes(std::span<const board::ObjectBox> boxes) {
  for (const board::ObjectBox& box : boxes) {
    if (!box.Visible) continue;
    const video::Color colour = box.Kind == board::ObjectBox::Kind::kSprite ? kSpriteBoxColor : kBulletBoxColor;
    // The frame around the box, turned upright as Rotate turns the picture:
    // sideways (x, y) lands at (223 - y, x).
    const int left = board::kScreenHeight - 1 - (box.Y + box.H), top = box.X - 1;
    const int width = box.H + 2, height = box.W + 2;
    video::Fill(upright_, {left, top, width, 1}, colour);
    video::Fill(upright_, {left, top + height - 1, width, 1}, colour);
    video::Fill(upright_, {left, top + 1, 1, height - 2}, colour);
    video::Fill(upright_, {left + width - 1, top + 1, 1, height - 2}, colour);
  }
}

video::Image& GamePicture::Landscape(bool plus, const stats::Tracker& tracker) {
  video::Landscape(canvas_, upright_, hud_);
  if (plus) stats::DrawPanels(canvas_, tracker.Active(), tracker.Game(), tracker.Life());
  return canvas_;
}

}  // namespace picture
