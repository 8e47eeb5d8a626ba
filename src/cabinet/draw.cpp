#include <algorithm>
#include <cmath>

#include "board/render.h"
#include "cabinet/cabinet.h"
#include "stats/panels.h"
#include "stats/toast.h"
#include "video/landscape.h"

namespace cabinet {

void Cabinet::Draw(platform::Screen& target) {
  video::Image* pic = &land;
  if (dip->IsOpen()) {
    dip->SetFrames(frames);  // drives the blinking warning
    dip->Draw(dipImg);
    pic = &dipImg;
  } else {
    board::Render(*b, *gfx, raw);
    board::Rotate(raw, up);
    if (view == 1) {
      pic = &up;
    } else {
      board::RenderHud(*b, *gfx, raw);
      board::Rotate(raw, hud);
      video::Landscape(land, up, hud);
      if (plus) stats::DrawPanels(land, *tr);
      dip->DrawButton(land, kDipButton, hoverBtn, tr->Active);
    }
  }
  if (toastT > 0) stats::DrawToast(*pic, toast);

  if (!screen || screen->Width() != pic->W || screen->Height() != pic->H) screen = target.NewTexture(pic->W, pic->H);
  screen->Upload(pic->Pix, pic->Stride);

  // Whole-number scaling keeps the pixels square and sharp; only a surface
  // smaller than the picture gets a fractional factor, so all of it shows.
  const double W = target.Width(), H = target.Height();
  k = std::min(W / pic->W, H / pic->H);
  if (k >= 1) k = std::floor(k);
  ox = (W - pic->W * k) / 2;
  oy = (H - pic->H * k) / 2;
  target.DrawTexture(*screen, {.ScaleX = k, .ScaleY = k, .TX = ox, .TY = oy});
}

platform::Size Cabinet::Layout(int outsideW, int outsideH) {
  double s = win->DeviceScaleFactor();
  if (!(s > 0) || !std::isfinite(s)) s = 1;  // no monitor known
  return {static_cast<int>(outsideW * s), static_cast<int>(outsideH * s)};
}

}  // namespace cabinet
