#include "cabinet/pad.h"

namespace cabinet {

namespace {

// Sets the stored state to now and tells whether this is a new press.
bool edge(bool now, bool& prev) {
  const bool pressed = now && !prev;
  prev = now;
  return pressed;
}

}  // namespace

padInput padTracker::poll(std::span<const platform::Gamepad> pads) {
  padInput p;
  bool sel = false, start = false, rb = false, lb = false, ls = false, rs = false, xy = false;
  for (const platform::Gamepad& g : pads) {
    if (!g.Standard) continue;
    const auto& b = g.Buttons;
    const double ax = g.Axes[0], ay = g.Axes[1];
    p.padLeft |= b[platform::kDpadLeft] || ax < -kStickThreshold;
    p.padRight |= b[platform::kDpadRight] || ax > kStickThreshold;
    p.padUp |= b[platform::kDpadUp] || ay < -kStickThreshold;
    p.padDown |= b[platform::kDpadDown] || ay > kStickThreshold;
    p.button1 |= b[platform::kButtonA];
    p.button2 |= b[platform::kButtonB];
    sel |= b[platform::kSelect];
    start |= b[platform::kStart];
    rb |= b[platform::kShoulderRight];
    lb |= b[platform::kShoulderLeft];
    ls |= b[platform::kStickLeft];
    rs |= b[platform::kStickRight];
    xy |= b[platform::kButtonX] || b[platform::kButtonY];
  }
  p.accept = p.button1;
  p.back = p.button2;

  // Select with Start is the quit hold; it fires once, on its 60th tick, and
  // marks the Select press as used so it neither coins nor lets Start through.
  const bool both = sel && start;
  if (both) {
    if (bothHeld <= kQuitTicks) bothHeld++;  // counting stops past the quit, which never repeats
    selUsed = true;
    p.quit = bothHeld == kQuitTicks;
  } else {
    bothHeld = 0;
  }

  p.start1 = start && !sel && !selUsed;

  if (sel && selHeld < kTapTicks) selHeld++;  // only "shorter than a tap" matters
  if (!sel && prevSel) {
    p.coinTap = !selUsed && selHeld < kTapTicks;
    selHeld = 0;
    selUsed = false;
  }
  prevSel = sel;

  p.viewToggle = edge(rb, prevView);
  p.plusToggle = edge(lb, prevLB);
  p.dipToggle = edge(ls, prevLS);
  p.resetTap = edge(rs, prevRS);

  p.start2 = xy && !both;
  return p;
}

}  // namespace cabinet
