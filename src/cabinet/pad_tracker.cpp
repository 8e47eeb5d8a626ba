#include "cabinet/pad_tracker.h"

namespace cabinet {

namespace {

// Sets the stored state to now and tells whether this is a new press.
bool Edge(bool now, bool& last) {
  const bool pressed = now && !last;
  last = now;
  return pressed;
}

}  // namespace

PadInput PadTracker::Poll(std::span<const platform::Gamepad> pads) {
  PadInput p;
  bool select = false, start = false, shoulderR = false, shoulderL = false, stickL = false, stickR = false, xy = false,
       home = false;
  for (const platform::Gamepad& g : pads) {
    if (!g.Standard) continue;
    const auto& b = g.Buttons;
    const double ax = g.Axes[0], ay = g.Axes[1];
    p.PadLeft |= b[platform::kDpadLeft] || ax < -kStickThreshold;
    p.PadRight |= b[platform::kDpadRight] || ax > kStickThreshold;
    p.PadUp |= b[platform::kDpadUp] || ay < -kStickThreshold;
    p.PadDown |= b[platform::kDpadDown] || ay > kStickThreshold;
    p.Fire |= b[platform::kButtonA];
    p.Bomb |= b[platform::kButtonB];
    select |= b[platform::kSelect];
    start |= b[platform::kStart];
    shoulderR |= b[platform::kShoulderRight];
    shoulderL |= b[platform::kShoulderLeft];
    stickL |= b[platform::kStickLeft];
    stickR |= b[platform::kStickRight];
    home |= b[platform::kHome];
    xy |= b[platform::kButtonX] || b[platform::kButtonY];
  }
  p.Accept = p.Fire;
  p.Back = p.Bomb;

  // Select with Start is the quit hold; it fires once, on its 60th tick, and
  // marks the Select press as used so it neither coins nor lets Start through.
  const bool both = select && start;
  if (both) {
    if (bothTicks_ <= kQuitTicks) bothTicks_++;  // counting stops past the quit, which never repeats
    selectUsed_ = true;
    p.Quit = bothTicks_ == kQuitTicks;
  } else {
    bothTicks_ = 0;
  }

  p.Start1 = start && !select && !selectUsed_;

  if (select && selectTicks_ < kTapTicks) selectTicks_++;  // only "shorter than a tap" matters
  if (!select && lastSelect_) {
    p.CoinTap = !selectUsed_ && selectTicks_ < kTapTicks;
    selectTicks_ = 0;
    selectUsed_ = false;
  }
  lastSelect_ = select;

  p.ViewToggle = Edge(shoulderR, lastShoulderR_);
  p.PlusToggle = Edge(shoulderL, lastShoulderL_);
  p.DipToggle = Edge(stickL, lastStickL_);
  p.ResetTap = Edge(stickR, lastStickR_);
  p.Options = Edge(home, lastHome_);

  p.Start2 = xy && !both;
  return p;
}

}  // namespace cabinet
