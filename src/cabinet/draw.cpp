#include <algorithm>
#include <cmath>

#include "board/render.h"
#include "cabinet/cabinet.h"
#include "stats/panels.h"
#include "stats/toast.h"
#include "video/landscape.h"

namespace cabinet {

void Cabinet::RenderBoard() {
  board::Render(*board_, *gfx_, rawPicture_);
  board::Rotate(rawPicture_, uprightPicture_);
  if (view_ == Orientation::kPortrait) return;
  board::RenderHud(*board_, *gfx_, rawPicture_);
  board::Rotate(rawPicture_, hudPicture_);
}

video::Image& Cabinet::Compose() {
  if (dip_->IsOpen()) {
    dip_->SetFrames(frames_);  // drives the blinking warning
    dip_->Draw(dipPicture_);
    return dipPicture_;
  }
  // With run-ahead the tick has already drawn the board's picture of the
  // frames it ran ahead.
  if (!aheadPicture_) RenderBoard();
  if (view_ == Orientation::kPortrait) return uprightPicture_;
  video::Landscape(landscape_, uprightPicture_, hudPicture_);
  if (plus_) stats::DrawPanels(landscape_, tracker_->Active(), tracker_->Game(), tracker_->Life());
  dip_->DrawButton(landscape_, kDipButton, dipButtonHover_, tracker_->Active());
  return landscape_;
}

video::Image& Cabinet::ComposeShown() {
  video::Image& picture = Compose();
  if (toastTicks_ > 0) stats::DrawToast(picture, toast_);
  return picture;
}

void Cabinet::Draw(platform::Screen& target) {
  video::Image& picture = ComposeShown();

  if (!texture_ || texture_->Width() != picture.W || texture_->Height() != picture.H) {
    texture_ = target.CreateTexture(picture.W, picture.H);
  }
  texture_->Upload(picture.Pix, picture.Stride);

  // Whole-number scaling keeps the pixels square and sharp; only a surface
  // smaller than the picture gets a fractional factor, so all of it shows.
  const double width = target.Width(), height = target.Height();
  scale_ = std::min(width / picture.W, height / picture.H);
  if (scale_ >= 1) scale_ = std::floor(scale_);
  offsetX_ = (width - picture.W * scale_) / 2;
  offsetY_ = (height - picture.H * scale_) / 2;
  target.DrawTexture(*texture_, {.ScaleX = scale_, .ScaleY = scale_, .TX = offsetX_, .TY = offsetY_});
  CaptureDraw(picture, target);
}

platform::Size Cabinet::Layout(int outsideW, int outsideH) {
  double s = window_->DeviceScaleFactor();
  if (!(s > 0) || !std::isfinite(s)) s = 1;  // no monitor known
  return {static_cast<int>(outsideW * s), static_cast<int>(outsideH * s)};
}

}  // namespace cabinet
