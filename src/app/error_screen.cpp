/*
 * Shows a fixed message until Escape, rendering it into a texture on the first Draw and only
 * drawing that texture afterwards.
 */
#include "app/error_screen.h"

#include "app/debugfont.h"
#include "video/draw.h"
#include "video/image.h"

namespace app {

platform::UpdateResult ErrorScreen::Update() {
  if (input_->KeyPressed(platform::Key::kEscape)) return platform::Step::kTerminate;
  return platform::Step::kContinue;
}

void ErrorScreen::Draw(platform::Surface& target) {
  if (!texture_) {
    video::Image image(kErrorScreenW, kErrorScreenH);
    video::Fill(image, {0, 0, kErrorScreenW, kErrorScreenH}, {0, 0, 0, 255});
    // (320 - 6) / 6 gives 52 columns, which end at x = 318, inside the image.
    DebugPrint(image, WrapText(message_, (kErrorScreenW - kErrorTextX) / kCellW), kErrorTextX, kErrorTextY);
    texture_ = target.CreateTexture(kErrorScreenW, kErrorScreenH);
    texture_->Upload(image.Pix, image.Stride);
  }
  target.DrawTexture(*texture_, {});
}

}  // namespace app
