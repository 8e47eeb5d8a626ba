// The options screen in the cabinet: F1 or a pad's home button opens it,
// whatever the bindings say; it takes the input the way the DIP screen does,
// and its host reads and changes the bindings and the sound and picture
// choices, each saved at once.

#include <algorithm>

#include "cabinet/cabinet.h"

namespace cabinet {

namespace {

using controls::Action;
using platform::Key;

// The rows of the options screen, in the order of controls::Action.
constexpr std::array<std::string_view, controls::kActionCount> kActionLabels = {
    "LEFT",       "RIGHT",   "UP",           "DOWN",          "FIRE",       "BOMB",       "COIN",
    "START 1",    "START 2", "SERVICE",      "VIEW",          "RAIDLINE+",  "DIP SCREEN", "RESET",
    "FULLSCREEN", "OPTIONS", "PAUSE",        "FRAME ADVANCE", "SAVE STATE", "LOAD STATE", "SLOT DOWN",
    "SLOT UP",    "REWIND",  "FAST-FORWARD", "RUN-AHEAD",     "SCREENSHOT", "RECORDING",
};

// A key as the screen shows it: the letters and digits of the main row by
// their character ("A", "5"), every other key by its name.
std::string_view KeyLabel(Key k) {
  std::string_view name = platform::KeyName(k);
  if (name.size() == 4 && name.starts_with("Key")) name.remove_prefix(3);
  if (name.size() == 6 && name.starts_with("Digit")) name.remove_prefix(5);
  return name;
}

}  // namespace

void Cabinet::OpenOptions(const PadInput& pad) {
  // Opened from a pad, the screen starts with a focus to move from.
  options_->Open(actions_.HomePressed() ? 0 : options::Screen::kNoFocus);
  navigator_.Open(Cursor(), pad);
}

void Cabinet::UpdateOptions(const PadInput& pad) {
  if (const std::optional<options::Cell> cell = options_->Waiting()) {
    BindCaptured(*cell);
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
  const Steps steps = navigator_.Read(pad);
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

void Cabinet::BindCaptured(options::Cell cell) {
  // Escape and F1, which a cell never takes, and a pad's home button (a
  // player without a keyboard has it for Escape) cancel the wait.
  if (input_->KeyPressed(controls::kQuitKey) || input_->KeyPressed(controls::kOptionsKey) || actions_.HomePressed()) {
    options_->EndWaiting();
    return;
  }
  const std::optional<controls::Captured>& captured = capture_.Latest();
  if (!captured) return;
  const auto action = static_cast<Action>(cell.Row);
  const bool keyCell = cell.Col != options::Column::kJoystick;
  const int slot = cell.Col == options::Column::kKey2 ? 1 : 0;
  controls::Bindings bindings = bindings_;
  if (captured->Key == Key::kDelete) {
    if (keyCell) {
      bindings.SetKey(action, slot, std::nullopt);
    } else if (const platform::Joystick* shown = ShownJoystick()) {
      // An empty cell stays as it is; the device's last input gone, it is
      // read as before it had any (a standard pad the standard way).
      bindings.ClearInput(shown->Guid, action);
    }
  } else if (captured->Key) {
    // A joystick cell waits for a device; a key leaves it waiting.
    if (!keyCell) return;
    bindings.SetKey(action, slot, captured->Key);
  } else {
    // A device input is that device's, whichever cell waited for it; the
    // screen then shows the device it came from.
    bindings.DeviceOrAdd(captured->Guid).Inputs[cell.Row] = captured->Joy;
    const auto sticks = input_->Joysticks();
    const auto from = std::ranges::find(sticks, captured->Guid, &platform::Joystick::Guid);
    if (from != sticks.end()) shownJoystick_ = static_cast<int>(from - sticks.begin());
  }
  options_->EndWaiting();
  if (bindings != bindings_) SetBindings(std::move(bindings));
}

const platform::Joystick* Cabinet::ShownJoystick() const {
  const auto sticks = input_->Joysticks();
  if (sticks.empty()) return nullptr;
  return &sticks[static_cast<size_t>(std::clamp(shownJoystick_, 0, static_cast<int>(sticks.size()) - 1))];
}

int Cabinet::OptionsHost::ControlCount() { return controls::kActionCount; }

std::string_view Cabinet::OptionsHost::ControlLabel(int row) {
  return row >= 0 && row < controls::kActionCount ? kActionLabels[static_cast<size_t>(row)] : std::string_view{};
}

std::string_view Cabinet::OptionsHost::BindingText(int row, options::Column column) {
  if (row < 0 || row >= controls::kActionCount) return {};
  const auto action = static_cast<Action>(row);
  if (column != options::Column::kJoystick) {
    const std::span<const Key> keys = cabinet_->bindings_.KeysOf(action).Span();
    const size_t slot = column == options::Column::kKey2 ? 1 : 0;
    return slot < keys.size() ? KeyLabel(keys[slot]) : std::string_view{};
  }
  const platform::Joystick* shown = cabinet_->ShownJoystick();
  if (!shown) return {};
  const controls::DeviceBindings* device = cabinet_->bindings_.Device(shown->Guid);
  if (!device || !device->Inputs[static_cast<size_t>(row)]) return {};
  return controls::Format(*device->Inputs[static_cast<size_t>(row)], text_);
}

bool Cabinet::OptionsHost::MoreKeys(int row) {
  return row >= 0 && row < controls::kActionCount && cabinet_->bindings_.KeysOf(static_cast<Action>(row)).Count > 2;
}

std::string_view Cabinet::OptionsHost::JoystickName() {
  const platform::Joystick* shown = cabinet_->ShownJoystick();
  return shown ? std::string_view(shown->Name) : std::string_view{};
}

void Cabinet::OptionsHost::NextJoystick() {
  const auto count = static_cast<int>(cabinet_->input_->Joysticks().size());
  if (count > 0) cabinet_->shownJoystick_ = (std::clamp(cabinet_->shownJoystick_, 0, count - 1) + 1) % count;
}

void Cabinet::OptionsHost::ClearJoystick() {
  const platform::Joystick* shown = cabinet_->ShownJoystick();
  if (!shown || !cabinet_->bindings_.Device(shown->Guid)) return;
  controls::Bindings bindings = cabinet_->bindings_;
  bindings.RemoveDevice(shown->Guid);
  cabinet_->SetBindings(std::move(bindings));
  cabinet_->Say("JOYSTICK CLEARED");
}

void Cabinet::OptionsHost::RestoreDefaults() {
  // The keys; each joystick keeps its own bindings until it is cleared.
  controls::Bindings bindings = cabinet_->bindings_;
  bindings.Keys = controls::DefaultKeys();
  cabinet_->SetBindings(std::move(bindings));
  cabinet_->Say("DEFAULT KEYS");
}

int Cabinet::OptionsHost::Volume() { return cabinet_->volume_; }
void Cabinet::OptionsHost::SetVolume(int percent) { cabinet_->SetVolume(percent); }
int Cabinet::OptionsHost::LatencyMs() { return cabinet_->latencyMs_; }
void Cabinet::OptionsHost::SetLatencyMs(int ms) { cabinet_->SetAudioLatency(ms); }
int Cabinet::OptionsHost::Scaling() { return static_cast<int>(cabinet_->scaling_); }
void Cabinet::OptionsHost::SetScaling(int scaling) {
  cabinet_->SetScaling(static_cast<cabinet::Scaling>(std::clamp(scaling, 0, 2)));
}
int Cabinet::OptionsHost::Scanlines() { return static_cast<int>(cabinet_->scanlines_); }
void Cabinet::OptionsHost::SetScanlines(int scanlines) {
  cabinet_->SetScanlines(static_cast<cabinet::Scanlines>(std::clamp(scanlines, 0, 2)));
}

}  // namespace cabinet
