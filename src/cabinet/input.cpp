#include <climits>
#include <cmath>

#include "cabinet/cabinet.h"

namespace cabinet {

using controls::Action;
using platform::Key;

std::array<int, 2> Cabinet::Cursor() const {
  const platform::Point c = input_->Cursor();
  return {static_cast<int>(c.X), static_cast<int>(c.Y)};
}

std::array<int, 2> Cabinet::ToPicture(int x, int y) const {
  if (scaleX_ == 0 || scaleY_ == 0) return {-1, -1};
  return {static_cast<int>((x - offsetX_) / scaleX_), static_cast<int>((y - offsetY_) / scaleY_)};
}

void Cabinet::TrackMouse() {
  const auto [x, y] = Cursor();
  if (x != mouseX_ || y != mouseY_ || dip_->IsOpen() || options_->IsOpen() || input_->MouseLeftPressed()) {
    idleTicks_ = 0;
  } else if (idleTicks_ < INT_MAX) {
    idleTicks_++;
  }
  mouseX_ = x;
  mouseY_ = y;
  window_->SetCursorVisible(idleTicks_ <= kIdleTicks);
}

std::array<uint8_t, 3> Cabinet::UpdateControls(const PadInput& pad) {
  if (!session_->Replaying() && (actions_.Pressed(Action::kDipScreen) || pad.DipToggle)) {
    OpenDips(pad.DipToggle ? 0 : -1);
    dipPadNav_ = {pad.PadLeft, pad.PadRight, pad.PadUp, pad.PadDown, pad.Accept};
  }
  TestDipButton();
  if (actions_.Pressed(Action::kView) || pad.ViewToggle) ToggleView();
  if (actions_.Pressed(Action::kPlus) || pad.PlusToggle) TogglePlus();
  if (actions_.Pressed(Action::kRunAhead)) CycleRunAhead();
  // A recording being played back brings its own input bytes.
  if (session_->Replaying()) return {0xFF, 0xFF, 0xFF};
  return InputBytes(pad);
}

void Cabinet::OpenDips(int focus) {
  dip_->Open(focus);
  // The cursor's position now counts as seen: the one the screen saw when it
  // was last open would make a resting cursor look moved, and the next tick
  // would hand the focus to whatever item lies under it.
  const auto [x, y] = Cursor();
  dipMouseX_ = x;
  dipMouseY_ = y;
}

void Cabinet::TestDipButton() {
  dipButtonHover_ = false;
  if (view_ != Orientation::kLandscape) return;
  const auto [px, py] = ToPicture(mouseX_, mouseY_);
  // The switches are read when a game starts; during play the button is
  // inert, and so it is while a recording is played back.
  const bool over = kDipButton.Contains(px, py) && !session_->Tracker().Active() && !session_->Replaying();
  dipButtonHover_ = over && idleTicks_ < kIdleTicks;
  if (over && input_->MouseLeftPressed()) OpenDips(-1);
}

void Cabinet::ToggleView() {
  view_ = view_ == Orientation::kLandscape ? Orientation::kPortrait : Orientation::kLandscape;
  SaveSettings();
}

void Cabinet::TogglePlus() {
  Say(plus_ ? "RAIDLINE+ OFF" : "RAIDLINE+ ON");
  plus_ = !plus_;
  SaveSettings();
}

std::array<uint8_t, 3> Cabinet::InputBytes(const PadInput& pad) {
  uint8_t in0 = 0xFF, in1 = 0xFF, in2 = 0xFF;
  auto clear = [](uint8_t& v, int bit, bool on) {
    if (on) v &= static_cast<uint8_t>(~(1u << bit));
  };
  auto held = [this](Action a) { return actions_.Held(a); };

  clear(in0, 5, held(Action::kLeft) || pad.PadLeft);
  clear(in0, 4, held(Action::kRight) || pad.PadRight);
  clear(in0, 3, held(Action::kFire) || pad.Fire);
  clear(in0, 1, held(Action::kBomb) || pad.Bomb);
  clear(in0, 6, held(Action::kService));
  clear(in1, 7, held(Action::kStart1) || pad.Start1);
  clear(in1, 6, held(Action::kStart2) || pad.Start2);
  clear(in2, 4, held(Action::kUp) || pad.PadUp);
  clear(in2, 6, held(Action::kDown) || pad.PadDown);

  // The coin mechanism needs the line low for a few ticks; a held key coins
  // once. The pulse counts the ticks that run the machine with the line low
  // (session::Session::RunFrames), so a pause holds it, and so does the DIP
  // screen. A recording notes the press: its ticks carry the line, not the
  // pulse.
  if (actions_.Pressed(Action::kCoin) || pad.CoinTap) session_->Coin();
  clear(in0, 7, session_->CoinTicks() > 0);
  return {in0, in1, in2};
}

template <typename ScreenType>
void Cabinet::PointAtScreen(ScreenType& screen) {
  const auto [cx, cy] = Cursor();
  const auto [px, py] = ToPicture(cx, cy);
  // The focus follows the mouse only when it moves, so a resting cursor does
  // not undo keyboard or pad navigation.
  if (cx != dipMouseX_ || cy != dipMouseY_) {
    dipMouseX_ = cx;
    dipMouseY_ = cy;
    screen.Hover(px, py);
  }
  if (input_->MouseLeftPressed()) screen.ClickAt(px, py);
  for (const platform::Point& t : input_->TouchesBegun()) {
    const auto [tx, ty] = ToPicture(static_cast<int>(t.X), static_cast<int>(t.Y));
    screen.ClickAt(tx, ty);
  }
}
template void Cabinet::PointAtScreen(dipui::Screen& screen);
template void Cabinet::PointAtScreen(options::Screen& screen);

void Cabinet::UpdateDips(const PadInput& pad) {
  if (input_->KeyPressed(Key::kEscape) || actions_.Pressed(Action::kDipScreen) || pad.DipToggle || pad.Back ||
      actions_.DevicePressed(Action::kBomb)) {
    dip_->Close();
    return;
  }

  PointAtScreen(*dip_);

  // A device read through its own bindings moves the focus with what is
  // bound to the stick and accepts with Fire, as a standard pad does.
  auto device = [this](Action a) { return actions_.DevicePressed(a); };
  const auto& [wasLeft, wasRight, wasUp, wasDown, wasAccept] = dipPadNav_;
  if (input_->KeyPressed(Key::kArrowLeft) || input_->KeyPressed(Key::kArrowUp) || (pad.PadLeft && !wasLeft) ||
      (pad.PadUp && !wasUp) || device(Action::kLeft) || device(Action::kUp)) {
    dip_->Move(-1);
  } else if (input_->KeyPressed(Key::kArrowRight) || input_->KeyPressed(Key::kArrowDown) ||
             (pad.PadRight && !wasRight) || (pad.PadDown && !wasDown) || device(Action::kRight) ||
             device(Action::kDown)) {
    dip_->Move(1);
  }
  if (input_->KeyPressed(Key::kEnter) || input_->KeyPressed(Key::kSpace) || (pad.Accept && !wasAccept) ||
      device(Action::kFire)) {
    dip_->Activate();
  }
  dipPadNav_ = {pad.PadLeft, pad.PadRight, pad.PadUp, pad.PadDown, pad.Accept};
}

}  // namespace cabinet
