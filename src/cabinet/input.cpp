#include <climits>
#include <cmath>

#include "cabinet/cabinet.h"

namespace cabinet {

using platform::Key;

std::array<int, 2> Cabinet::cursor() const {
  const platform::Point c = in->Cursor();
  return {static_cast<int>(c.X), static_cast<int>(c.Y)};
}

std::array<int, 2> Cabinet::toPicture(int cx, int cy) const {
  if (k == 0) return {-1, -1};
  return {static_cast<int>((cx - ox) / k), static_cast<int>((cy - oy) / k)};
}

void Cabinet::trackMouse() {
  const auto [x, y] = cursor();
  if (x != mouseX || y != mouseY || dip->IsOpen() || in->MouseLeftPressed()) {
    idle = 0;
  } else if (idle < INT_MAX) {
    idle++;
  }
  mouseX = x;
  mouseY = y;
  win->SetCursorVisible(idle <= kIdleTicks);
}

void Cabinet::openDips(int focus) {
  dip->Open(focus);
  // The cursor's position now counts as seen: the one the screen saw when it
  // was last open would make a resting cursor look moved, and the next tick
  // would hand the focus to whatever item lies under it.
  const auto [x, y] = cursor();
  dipMX = x;
  dipMY = y;
}

void Cabinet::testDipButton() {
  hoverBtn = false;
  if (view != 0) return;
  const auto [px, py] = toPicture(mouseX, mouseY);
  // The switches are read when a game starts; during play the button is inert.
  const bool over = kDipButton.Contains(px, py) && !tr->Active;
  hoverBtn = over && idle < kIdleTicks;
  if (over && in->MouseLeftPressed()) openDips(-1);
}

void Cabinet::toggleView() {
  view = (view + 1) % 2;
  saveSettings();
}

void Cabinet::togglePlus() {
  Say(plus ? "RAIDLINE+ OFF" : "RAIDLINE+ ON");
  plus = !plus;
  saveSettings();
}

std::array<uint8_t, 3> Cabinet::inputBytes(const padInput& p) {
  uint8_t in0 = 0xFF, in1 = 0xFF, in2 = 0xFF;
  auto clear = [](uint8_t& v, int bit, bool on) {
    if (on) v &= static_cast<uint8_t>(~(1u << bit));
  };
  auto held = [this](Key key) { return in->KeyHeld(key); };

  clear(in0, 5, held(Key::ArrowLeft) || p.padLeft);
  clear(in0, 4, held(Key::ArrowRight) || p.padRight);
  clear(in0, 3, held(Key::Z) || held(Key::Space) || held(Key::ControlLeft) || p.button1);
  clear(in0, 1, held(Key::X) || held(Key::AltLeft) || p.button2);
  clear(in0, 6, held(Key::Digit6));
  clear(in1, 7, held(Key::Digit1) || p.start1);
  clear(in1, 6, held(Key::Digit2) || p.start2);
  clear(in2, 4, held(Key::ArrowUp) || p.padUp);
  clear(in2, 6, held(Key::ArrowDown) || p.padDown);

  // The coin mechanism needs the line low for a few ticks; a held key coins once.
  if (in->KeyPressed(Key::Digit5) || p.coinTap) coin = kCoinTicks;
  if (coin > 0) {
    coin--;
    clear(in0, 7, true);
  }
  return {in0, in1, in2};
}

void Cabinet::updateDips(const padInput& p) {
  if (in->KeyPressed(Key::Escape) || in->KeyPressed(Key::Tab) || p.dipToggle || p.back) {
    dip->Close();
    return;
  }

  const auto [cx, cy] = cursor();
  const auto [px, py] = toPicture(cx, cy);
  // The focus follows the mouse only when it moves, so a resting cursor does
  // not undo keyboard or pad navigation.
  if (cx != dipMX || cy != dipMY) {
    dipMX = cx;
    dipMY = cy;
    dip->Hover(px, py);
  }
  if (in->MouseLeftPressed()) dip->ClickAt(px, py);
  for (const platform::Point& t : in->TouchesBegun()) {
    const auto [tx, ty] = toPicture(static_cast<int>(t.X), static_cast<int>(t.Y));
    dip->ClickAt(tx, ty);
  }

  const auto& [wasLeft, wasRight, wasUp, wasDown, wasAccept] = prevNav;
  if (in->KeyPressed(Key::ArrowLeft) || in->KeyPressed(Key::ArrowUp) || (p.padLeft && !wasLeft) ||
      (p.padUp && !wasUp)) {
    dip->Move(-1);
  } else if (in->KeyPressed(Key::ArrowRight) || in->KeyPressed(Key::ArrowDown) || (p.padRight && !wasRight) ||
             (p.padDown && !wasDown)) {
    dip->Move(1);
  }
  if (in->KeyPressed(Key::Enter) || in->KeyPressed(Key::Space) || (p.accept && !wasAccept)) dip->Activate();
  prevNav = {p.padLeft, p.padRight, p.padUp, p.padDown, p.accept};
}

}  // namespace cabinet
