#pragma once

#include <array>

#include "cabinet/pad_tracker.h"
#include "controls/reader.h"
#include "platform/input.h"

namespace cabinet {

// What the keys, the pads and the game devices ask of an open screen in a
// tick: each direction and the accept once per press.
struct Navigation {
  bool Left = false, Right = false, Up = false, Down = false;
  bool Accept = false;
};

// The mouse, touch, keys, pads and devices on an open overlay screen (the DIP
// switches, the options), read alike for both. It keeps the cursor position
// and the pad buttons it last saw, so that only a movement of the mouse or a
// new press of a pad button acts: a resting cursor does not undo keyboard or
// pad navigation, and a button held while a screen opens does not act on it.
class OverlayNavigator {
 public:
  OverlayNavigator(const platform::Input& input, const controls::ActionReader& actions)
      : input_(&input), actions_(&actions) {}

  // A screen opens with the cursor at cursor: that position counts as seen,
  // since the one the navigator saw when a screen was last open would make a
  // resting cursor look moved, and hand the focus to whatever lies under it.
  void Open(std::array<int, 2> cursor);
  // The same, and the pad's buttons as they are count as seen.
  void Open(std::array<int, 2> cursor, const PadInput& pad);

  // Escape, a pad's back button or a device's Bomb: the way out of any screen.
  bool Back(const PadInput& pad) const;

  // The mouse and touch on screen, with the cursor at cursor: the focus
  // follows the cursor when it moves, a click or a touch clicks where it
  // lands. toPicture maps a surface position into the picture, as
  // Cabinet::ToPicture does.
  template <typename ScreenType, typename ToPicture>
  void Point(ScreenType& screen, std::array<int, 2> cursor, const ToPicture& toPicture);

  // The arrow keys, the pad's directions and A, and what a device has bound
  // to the stick and Fire, as a standard pad reads them; the pad as it is
  // then counts as seen.
  Navigation Read(const PadInput& pad);

 private:
  void SeePad(const PadInput& pad) { pad_ = {pad.PadLeft, pad.PadRight, pad.PadUp, pad.PadDown, pad.Accept}; }

  const platform::Input* input_;
  const controls::ActionReader* actions_;
  std::array<bool, 5> pad_{};    // the pad's left, right, up, down and A last seen
  int mouseX_ = 0, mouseY_ = 0;  // the cursor position last seen
};

template <typename ScreenType, typename ToPicture>
void OverlayNavigator::Point(ScreenType& screen, std::array<int, 2> cursor, const ToPicture& toPicture) {
  const auto [cx, cy] = cursor;
  const auto [px, py] = toPicture(cx, cy);
  if (cx != mouseX_ || cy != mouseY_) {
    mouseX_ = cx;
    mouseY_ = cy;
    screen.Hover(px, py);
  }
  if (input_->MouseLeftPressed()) screen.ClickAt(px, py);
  for (const platform::Point& touch : input_->TouchesBegun()) {
    const auto [tx, ty] = toPicture(static_cast<int>(touch.X), static_cast<int>(touch.Y));
    screen.ClickAt(tx, ty);
  }
}

}  // namespace cabinet
