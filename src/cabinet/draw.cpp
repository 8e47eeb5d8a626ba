#include <algorithm>
#include <cmath>

#include "cabinet/cabinet.h"
#include "stats/toast.h"
#include "video/landscape.h"

namespace cabinet {

void Cabinet::RenderBoard(const board::Board& board) {
  picture_->Render(board, view_ == Orientation::kLandscape);
  if (objectBoxes_) picture_->DrawBoxes(board::ObjectBoxes(board));
}

void Cabinet::SetObjectBoxes(bool shown) {
  objectBoxes_ = shown;
  shown_ = nullptr;  // the composed picture no longer stands
}

video::Image& Cabinet::Compose() {
  // The options screen takes the DIP screen's place.
  if (options_->IsOpen()) {
    options_->Draw(dipPicture_);
    return dipPicture_;
  }
  if (dip_->IsOpen()) {
    dip_->SetFrames(session_->Ticks());  // drives the blinking warning
    dip_->Draw(dipPicture_);
    return dipPicture_;
  }
  // With run-ahead the tick has already drawn the board's picture of the
  // frames it ran ahead; while a debugger holds the machine within a frame,
  // the picture of the last whole frame stays.
  if (!aheadPicture_ && session_->BetweenFrames()) RenderBoard(session_->Board());
  if (view_ == Orientation::kPortrait) return picture_->Portrait();
  const stats::Tracker& tracker = session_->Tracker();
  video::Image& canvas = picture_->Landscape(plus_, tracker);
  dip_->DrawButton(canvas, kDipButton, dipButtonHover_, tracker.Active());
  return canvas;
}

video::Image& Cabinet::ComposeShown() {
  if (shown_) return *shown_;
  video::Image& picture = Compose();
  if (toastTicks_ > 0) stats::DrawToast(picture, toast_);
  shown_ = &picture;
  return picture;
}

void Cabinet::Draw(platform::Surface& target) {
  video::Image& picture = ComposeShown();

  if (!texture_ || texture_->Width() != picture.W || texture_->Height() != picture.H) {
    texture_ = target.CreateTexture(picture.W, picture.H);
  }
  texture_->Upload(picture.Pix, picture.Stride);

  PlacePicture(picture.W, picture.H, target.Width(), target.Height());
  target.DrawTexture(*texture_, {.ScaleX = scaleX_, .ScaleY = scaleY_, .TX = offsetX_, .TY = offsetY_});
  PlaceScanlines(picture.W, picture.H, target.Width(), target.Height());
  if (!scanRects_.empty()) target.ShadeRects(scanRects_, scanAlpha_);
  CaptureDraw(picture, target);
  DrawPacingOverlay(target);
}

void Cabinet::DrawPacingOverlay(platform::Surface& target) {
  if (!pacingShown_) return;
  const SoundPacingStatus sound = SoundPacing();
  pacingOverlay_.Compose(pacing_->Status(), sound.FillPct, sound.RateAdjustPct);
  // At the picture's whole scale, so that its text is as large as the toast's.
  pacingOverlay_.Show(target, std::max(1, static_cast<int>(std::min(scaleX_, scaleY_))));
}

void Cabinet::PlacePicture(int w, int h, double width, double height) {
  const double fit = std::min(width / w, height / h);
  switch (scaling_) {
    case cabinet::Scaling::kInteger:
      // Whole-number scaling keeps the pixels square and sharp; only a
      // surface smaller than the picture gets a fractional factor, so all of
      // it shows.
      scaleX_ = scaleY_ = fit >= 1 ? std::floor(fit) : fit;
      break;
    case cabinet::Scaling::kFit:
      scaleX_ = scaleY_ = fit;
      break;
    case cabinet::Scaling::kStretch:
      scaleX_ = width / w;
      scaleY_ = height / h;
      break;
  }
  offsetX_ = (width - w * scaleX_) / 2;
  offsetY_ = (height - h * scaleY_) / 2;
}

namespace {

// The first surface row (or column) that shows picture row (column) i, for
// a picture placed at offset with scale: the renderer samples each surface
// pixel at its centre, nearest-neighbour.
int FirstShowing(int i, double scale, double offset) { return static_cast<int>(std::ceil(offset + i * scale - 0.5)); }

// The opacity of the black over each scanline: light darkens the last
// surface row of every picture row by 30 %, strong the lower half of every
// picture row by half.
constexpr uint8_t kLightAlpha = 77, kStrongAlpha = 128;

}  // namespace

void Cabinet::PlaceScanlines(int w, int h, int width, int height) {
  scanRects_.clear();
  // A picture row one surface row high has no room for a line.
  if (scanlines_ == cabinet::Scanlines::kOff || scaleY_ < 2) return;
  const bool strong = scanlines_ == cabinet::Scanlines::kStrong;
  scanAlpha_ = strong ? kStrongAlpha : kLightAlpha;
  // One thickness for the whole picture, half a picture row rounded to
  // whole surface rows, so that a fractional scale, whose picture rows are
  // of two heights, still draws even lines.
  const int thickness = strong ? std::max(1, static_cast<int>(std::lround(scaleY_ / 2))) : 1;
  const int x0 = std::max(FirstShowing(0, scaleX_, offsetX_), 0);
  const int x1 = std::min(FirstShowing(w, scaleX_, offsetX_), width);
  if (x1 <= x0) return;
  for (int row = 0; row < h && scanRects_.size() < scanRects_.capacity(); row++) {
    const int top = FirstShowing(row, scaleY_, offsetY_);
    const int bottom = std::min(FirstShowing(row + 1, scaleY_, offsetY_), height);
    const int rows = bottom - top;
    if (rows < 2) continue;
    const int dark = std::min(thickness, rows - 1);
    scanRects_.push_back({.X = x0, .Y = bottom - dark, .W = x1 - x0, .H = dark});
  }
}

platform::Size Cabinet::Layout(int outsideW, int outsideH) {
  double s = window_->DeviceScaleFactor();
  if (!(s > 0) || !std::isfinite(s)) s = 1;  // no monitor known
  return {static_cast<int>(outsideW * s), static_cast<int>(outsideH * s)};
}

}  // namespace cabinet
