#pragma once

#include "platform/pacing.h"
#include "platform/surface.h"
#include "video/image.h"

namespace cabinet {

// F5's overlay: how the loop paces the game, drawn in the program's own font
// on a black panel in the window's top left corner, over the picture and
// never into it (no screenshot, recording or picture file shows it). Lines,
// top to bottom: the mode in effect with the measured refresh (or MEASURING)
// and the frame delay; a graph of the present intervals of the last two
// seconds, one column each, against a line at one game frame; the sound
// queue's fill and the rate adjustment; the ticks missed, the pictures
// doubled and the late ticks counted since the start.
class PacingOverlay {
 public:
  // The panel, in overlay pixels (each one scale by scale window pixels).
  static constexpr int kWidth = 168;
  static constexpr int kHeight = 59;
  // The graph: its place on the panel, and the interval its full height is.
  static constexpr int kGraphX = 4, kGraphY = 12, kGraphW = 160, kGraphH = 28;
  static constexpr double kGraphFullMs = 2000.0 / 60;
  // The panel's distance from the window's corner, in window pixels.
  static constexpr int kMargin = 8;

  // Draws the panel into its picture, with the sound queue's fill in percent
  // of its target and the sound's rate adjustment in percent. Allocates
  // nothing.
  void Compose(const platform::PacingStatus& status, double fillPct, double rateAdjustPct);
  // The panel's picture as the last Compose drew it.
  const video::Image& Picture() const { return panel_; }
  // Puts the panel's picture on the window at scale: the black panel as one
  // rectangle, then each row's runs of one colour as one rectangle each.
  void Show(platform::Surface& target, int scale) const;

 private:
  video::Image panel_{kWidth, kHeight};
};

}  // namespace cabinet
