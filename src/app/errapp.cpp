/*
 * Shows a fixed message until Escape: the first Draw renders it into a texture that later frames
 * reuse, so a change to msg after that is not seen.
 */
#include "app/errapp.h"

namespace app {

platform::UpdateResult errApp::Update() {
  if (in_->KeyPressed(platform::Key::kEscape)) return platform::Step::kTerminate;
  return platform::Step::kContinue;
}

void errApp::Draw(platform::Screen& target) {
  if (!tex_) {
    Canvas c(kErrW, kErrH);
    for (int y = 0; y < kErrH; y++) {
      for (int x = 0; x < kErrW; x++) c.Set(x, y, 0x000000FF);
    }
    DebugPrint(c, WrapText(msg, (kErrW - kErrTextX) / kCellW), kErrTextX, kErrTextY);
    tex_ = target.CreateTexture(kErrW, kErrH);
    tex_->Upload(c.Pix, kErrW * 4);
  }
  target.DrawTexture(*tex_, {});
}

}  // namespace app
