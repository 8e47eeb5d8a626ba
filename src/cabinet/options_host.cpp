// The options screen's host: the rows of controls and commands by name, each
// binding as the screen shows it, and the choices of sound and picture,
// changed through the cabinet, which applies and saves each at once.

#include "cabinet/options_host.h"

#include <algorithm>
#include <array>

#include "options/screen.h"

namespace cabinet {

namespace {

using controls::Action;

static_assert(options::kMaxFrameDelayMs == kMaxFrameDelayMs, "the screen steps through the delays the pacer takes");
using platform::Key;

// The rows of the options screen, in the order of controls::Action.
constexpr std::array<std::string_view, controls::kActionCount> kActionLabels = {
    "LEFT",      "RIGHT",         "UP",         "DOWN",       "FIRE",       "BOMB",    "COIN",       "START 1",
    "START 2",   "SERVICE",       "VIEW",       "RAIDLINE+",  "DIP SCREEN", "RESET",   "FULLSCREEN", "OPTIONS",
    "PAUSE",     "FRAME ADVANCE", "SAVE STATE", "LOAD STATE", "SLOT DOWN",  "SLOT UP", "REWIND",     "FAST-FORWARD",
    "RUN-AHEAD", "SCREENSHOT",    "RECORDING",  "PACING",     "DEBUGGER",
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

const platform::Joystick* OptionsHost::ShownJoystick() const {
  const auto sticks = input_->Joysticks();
  if (sticks.empty()) return nullptr;
  return &sticks[static_cast<size_t>(std::clamp(shownJoystick_, 0, static_cast<int>(sticks.size()) - 1))];
}

int OptionsHost::ControlCount() { return controls::kActionCount; }

std::string_view OptionsHost::ControlLabel(int row) {
  return row >= 0 && row < controls::kActionCount ? kActionLabels[static_cast<size_t>(row)] : std::string_view{};
}

std::string_view OptionsHost::BindingText(int row, options::Column column) {
  if (row < 0 || row >= controls::kActionCount) return {};
  const auto action = static_cast<Action>(row);
  if (column != options::Column::kJoystick) {
    const std::span<const Key> keys = cabinet_->Bindings().KeysOf(action).Span();
    const size_t slot = column == options::Column::kKey2 ? 1 : 0;
    return slot < keys.size() ? KeyLabel(keys[slot]) : std::string_view{};
  }
  const platform::Joystick* shown = ShownJoystick();
  if (!shown) return {};
  const controls::DeviceBindings* device = cabinet_->Bindings().Device(shown->Guid);
  if (!device || !device->Inputs[static_cast<size_t>(row)]) return {};
  return controls::Format(*device->Inputs[static_cast<size_t>(row)], text_);
}

bool OptionsHost::MoreKeys(int row) {
  return row >= 0 && row < controls::kActionCount && cabinet_->Bindings().KeysOf(static_cast<Action>(row)).Count > 2;
}

std::string_view OptionsHost::JoystickName() {
  const platform::Joystick* shown = ShownJoystick();
  return shown ? std::string_view(shown->Name) : std::string_view{};
}

void OptionsHost::NextJoystick() {
  const auto count = static_cast<int>(input_->Joysticks().size());
  if (count > 0) shownJoystick_ = (std::clamp(shownJoystick_, 0, count - 1) + 1) % count;
}

void OptionsHost::ClearJoystick() {
  const platform::Joystick* shown = ShownJoystick();
  if (!shown || !cabinet_->Bindings().Device(shown->Guid)) return;
  controls::Bindings bindings = cabinet_->Bindings();
  bindings.RemoveDevice(shown->Guid);
  cabinet_->SetBindings(std::move(bindings));
  cabinet_->Say("JOYSTICK CLEARED");
}

void OptionsHost::RestoreDefaults() {
  // The keys; each joystick keeps its own bindings until it is cleared.
  controls::Bindings bindings = cabinet_->Bindings();
  bindings.Keys = controls::DefaultKeys();
  cabinet_->SetBindings(std::move(bindings));
  cabinet_->Say("DEFAULT KEYS");
}

int OptionsHost::Volume() { return cabinet_->Volume(); }
void OptionsHost::SetVolume(int percent) { cabinet_->SetVolume(percent); }
int OptionsHost::LatencyMs() { return cabinet_->AudioLatency(); }
void OptionsHost::SetLatencyMs(int ms) { cabinet_->SetAudioLatency(ms); }
int OptionsHost::Scaling() { return static_cast<int>(cabinet_->Scaling()); }
void OptionsHost::SetScaling(int scaling) {
  cabinet_->SetScaling(static_cast<cabinet::Scaling>(std::clamp(scaling, 0, 2)));
}
int OptionsHost::Scanlines() { return static_cast<int>(cabinet_->Scanlines()); }
void OptionsHost::SetScanlines(int scanlines) {
  cabinet_->SetScanlines(static_cast<cabinet::Scanlines>(std::clamp(scanlines, 0, 2)));
}
// The screen's names are the modes in the order of their enumerators.
int OptionsHost::Sync() { return static_cast<int>(cabinet_->Sync()); }
void OptionsHost::SetSync(int sync) {
  cabinet_->SetSync(
      static_cast<pacing::SyncMode>(std::clamp(sync, 0, static_cast<int>(options::kSyncNames.size()) - 1)));
}
int OptionsHost::FrameDelay() { return cabinet_->FrameDelayMs().value_or(options::kAutoFrameDelay); }
void OptionsHost::SetFrameDelay(int ms) {
  cabinet_->SetFrameDelayMs(ms < 0 ? std::nullopt : std::optional<int>(std::min(ms, kMaxFrameDelayMs)));
}

}  // namespace cabinet
