/*
 * Turns keys, pad buttons and device inputs into single steps for an open screen, finding a pad's
 * new presses by comparing its buttons with those last seen.
 */
#include "cabinet/navigator.h"

namespace cabinet {

using controls::Action;
using platform::Key;

void OverlayNavigator::Open(std::array<int, 2> cursor) {
  mouseX_ = cursor[0];
  mouseY_ = cursor[1];
}

void OverlayNavigator::Open(std::array<int, 2> cursor, const PadInput& pad) {
  Open(cursor);
  SeePad(pad);
}

bool OverlayNavigator::Back(const PadInput& pad) const {
  return input_->KeyPressed(Key::kEscape) || pad.Back || actions_->DevicePressed(Action::kBomb);
}

Navigation OverlayNavigator::Read(const PadInput& pad) {
  // These names refer into pad_ itself, in the order SeePad fills it, so SeePad must run only
  // after steps is built: earlier, each button would equal its last state and no pad press would
  // count.
  const auto& [wasLeft, wasRight, wasUp, wasDown, wasAccept] = pad_;
  auto device = [this](Action action) { return actions_->DevicePressed(action); };
  const Navigation steps{
      .Left = input_->KeyPressed(Key::kArrowLeft) || (pad.PadLeft && !wasLeft) || device(Action::kLeft),
      .Right = input_->KeyPressed(Key::kArrowRight) || (pad.PadRight && !wasRight) || device(Action::kRight),
      .Up = input_->KeyPressed(Key::kArrowUp) || (pad.PadUp && !wasUp) || device(Action::kUp),
      .Down = input_->KeyPressed(Key::kArrowDown) || (pad.PadDown && !wasDown) || device(Action::kDown),
      .Accept = input_->KeyPressed(Key::kEnter) || input_->KeyPressed(Key::kSpace) || (pad.Accept && !wasAccept) ||
                device(Action::kFire)};
  SeePad(pad);
  return steps;
}

}  // namespace cabinet
