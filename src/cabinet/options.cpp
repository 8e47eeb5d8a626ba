// The options screen in the cabinet: F1 or a pad's home button opens it,
// whatever the bindings say; it takes the input the way the DIP screen does,
// and a binding cell waiting for its input takes the next one the learner
// sees. Its host (options_host.cpp) reads and changes the choices.

#include <algorithm>

#include "cabinet/cabinet.h"

namespace cabinet {

using controls::Action;
using platform::Key;

void Cabinet::OpenOptions(const PadInput& pad) {
  // Opened from a pad, the screen starts with a focus to move from.
  options_->Open(actions_.HomePressed() ? 0 : options::Screen::kNoFocus);
  navigator_.Open(Cursor(), pad);
}

void Cabinet::UpdateOptions(const PadInput& pad) {
  if (const std::optional<options::Cell> cell = options_->Waiting()) {
    BindLearned(*cell);
    return;
  }
  if (navigator_.Back(pad) || actions_.Pressed(Action::kOptions) || pad.Options) {
    options_->Close();
    return;
  }
  navigator_.Point(*options_, Cursor(), [this](int x, int y) { return ToPicture(x, y); });
  if (input_->WheelSteps() != 0) options_->Scroll(input_->WheelSteps());
  // Left and right step through the items as on the DIP screen; up and down
  // go by whole rows, so that the long list of bindings is quick to cross.
  const Navigation steps = navigator_.Read(pad);
  if (steps.Left) {
    options_->Move(-1);
  } else if (steps.Right) {
    options_->Move(1);
  } else if (steps.Up) {
    options_->MoveRows(-1);
  } else if (steps.Down) {
    options_->MoveRows(1);
  }
  if (steps.Accept) options_->Activate();
}

void Cabinet::BindLearned(options::Cell cell) {
  // Escape and F1, which a cell never takes, and a pad's home button (a
  // player without a keyboard has it for Escape) cancel the wait.
  if (input_->KeyPressed(controls::kQuitKey) || input_->KeyPressed(controls::kOptionsKey) || actions_.HomePressed()) {
    options_->EndWaiting();
    return;
  }
  const std::optional<controls::LearnedInput>& learned = learner_.Latest();
  if (!learned) return;
  const auto action = static_cast<Action>(cell.Row);
  const bool keyCell = cell.Col != options::Column::kJoystick;
  const int slot = cell.Col == options::Column::kKey2 ? 1 : 0;
  controls::Bindings bindings = bindings_;
  if (learned->Key == Key::kDelete) {
    if (keyCell) {
      bindings.SetKey(action, slot, std::nullopt);
    } else if (const platform::Joystick* shown = optionsHost_.ShownJoystick()) {
      // An empty cell stays as it is; the device's last input gone, it is
      // read as before it had any (a standard pad the standard way).
      bindings.ClearInput(shown->Guid, action);
    }
  } else if (learned->Key) {
    // A joystick cell waits for a device; a key leaves it waiting.
    if (!keyCell) return;
    bindings.SetKey(action, slot, learned->Key);
  } else {
    // A device input is that device's, whichever cell waited for it; the
    // screen then shows the device it came from.
    bindings.DeviceOrAdd(learned->Guid).Inputs[cell.Row] = learned->Joy;
    const auto sticks = input_->Joysticks();
    const auto from = std::ranges::find(sticks, learned->Guid, &platform::Joystick::Guid);
    if (from != sticks.end()) optionsHost_.ShowJoystick(static_cast<int>(from - sticks.begin()));
  }
  options_->EndWaiting();
  if (bindings != bindings_) SetBindings(std::move(bindings));
}

}  // namespace cabinet
