#include <climits>
#include <cmath>

#include "board/wiring.h"
#include "cabinet/cabinet.h"

namespace cabinet {

using controls::Action;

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
    dip_->Open(pad.DipToggle ? 0 : -1);
    navigator_.Open(Cursor(), pad);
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
  navigator_.Open(Cursor());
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
  auto held = [this](Action a) { return actions_.Held(a); };
  board::ControlLines lines{.Left = held(Action::kLeft) || pad.PadLeft,
                            .Right = held(Action::kRight) || pad.PadRight,
                            .Up = held(Action::kUp) || pad.PadUp,
                            .Down = held(Action::kDown) || pad.PadDown,
                            .Fire = held(Action::kFire) || pad.Fire,
                            .Bomb = held(Action::kBomb) || pad.Bomb,
                            .Service = held(Action::kService),
                            .Start1 = held(Action::kStart1) || pad.Start1,
                            .Start2 = held(Action::kStart2) || pad.Start2};

  // The coin mechanism needs the line low for a few ticks; a held key coins
  // once. The pulse counts the ticks that run the machine with the line low
  // (session::Session::RunFrames), so a pause holds it, and so does the DIP
  // screen. A recording notes the press: its ticks carry the line, not the
  // pulse.
  if (actions_.Pressed(Action::kCoin) || pad.CoinTap) session_->Coin();
  lines.Coin = session_->CoinTicks() > 0;
  return board::InputBytes(lines);
}

void Cabinet::UpdateDips(const PadInput& pad) {
  if (navigator_.Back(pad) || actions_.Pressed(Action::kDipScreen) || pad.DipToggle) {
    dip_->Close();
    return;
  }
  navigator_.Point(*dip_, Cursor(), [this](int x, int y) { return ToPicture(x, y); });
  // The switches lie in one line: up and down step through them as left and
  // right do.
  const Navigation steps = navigator_.Read(pad);
  if (steps.Left || steps.Up) {
    dip_->Move(-1);
  } else if (steps.Right || steps.Down) {
    dip_->Move(1);
  }
  if (steps.Accept) dip_->Activate();
}

}  // namespace cabinet
