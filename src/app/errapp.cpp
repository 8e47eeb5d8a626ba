#include "app/errapp.h"

namespace app {

platform::UpdateResult errApp::Update() {
  if (in_->KeyPressed(platform::Key::Escape)) return platform::Step::Terminate;
  return platform::Step::Continue;
}

void errApp::Draw(platform::Screen& target) {
  if (!tex_) {
    Canvas c(kErrW, kErrH);
    for (int y = 0; y < kErrH; y++) {
      for (int x = 0; x < kErrW; x++) c.Set(x, y, 0x000000FF);
    }
    DebugPrint(c, WrapText(msg, (kErrW - kErrTextX) / kCellW), kErrTextX, kErrTextY);
    tex_ = target.NewTexture(kErrW, kErrH);
    tex_->Upload(c.Pix, kErrW * 4);
  }
  target.DrawTexture(*tex_, {});
}

}  // namespace app
