/*
 * Turns a tick's raw device state into action flags for play and into one candidate input for
 * binding. Both pollers find device edges by comparing the current state with a copy kept from the
 * previous call, so each needs one call per tick: a second call in the same tick would wipe out
 * the edge. ActionReader merges keys, bound joysticks and the home button, then passes on the pads
 * it has not read through bindings.
 */
#include "controls/reader.h"

#include <algorithm>

namespace controls {

namespace {

// The first input of j that is on now and was not on last: buttons, then
// each axis's two ways, then each hat's four.
std::optional<JoyInput> NewlyOn(const platform::Joystick& j, const platform::Joystick& last) {
  auto edge = [&](const JoyInput& in) { return in.On(j) && !in.On(last); };
  for (int b = 0; b < static_cast<int>(j.Buttons.size()); b++) {
    if (JoyInput in{JoyKind::kButton, b, 0}; edge(in)) return in;
  }
  for (int a = 0; a < static_cast<int>(j.Axes.size()); a++) {
    // The two ways are separate inputs, so an axis that swings from -1 straight to 1 between ticks
    // still counts as newly on.
    for (int dir : {-1, 1}) {
      if (JoyInput in{JoyKind::kAxis, a, dir}; edge(in)) return in;
    }
  }
  for (int h = 0; h < static_cast<int>(j.Hats.size()); h++) {
    for (int bit : {platform::kHatUp, platform::kHatRight, platform::kHatDown, platform::kHatLeft}) {
      if (JoyInput in{JoyKind::kHat, h, bit}; edge(in)) return in;
    }
  }
  return std::nullopt;
}

// Whether last is the same device as j, as far as can be told.
bool SameDevice(const platform::Joystick& j, const platform::Joystick& last) {
  // Equal sizes also keep every index that NewlyOn takes from j within last's arrays.
  return j.Guid == last.Guid && j.Buttons.size() == last.Buttons.size() && j.Axes.size() == last.Axes.size() &&
         j.Hats.size() == last.Hats.size();
}

}  // namespace

void ActionReader::Poll(const platform::Input& input, const Bindings& bindings) {
  // Has to come before the fill, since DevicePressed compares the two arrays.
  lastJoy_ = joyHeld_;
  joyHeld_.fill(false);
  for (int i = 0; i < kActionCount; i++) {
    keyHeld_[i] = keyPressed_[i] = false;
    for (platform::Key k : bindings.Keys[i].Span()) {
      keyHeld_[i] = keyHeld_[i] || input.KeyHeld(k);
      keyPressed_[i] = keyPressed_[i] || input.KeyPressed(k);
    }
  }
  const int options = Index(Action::kOptions);
  keyHeld_[options] = keyHeld_[options] || input.KeyHeld(kOptionsKey);
  keyPressed_[options] = keyPressed_[options] || input.KeyPressed(kOptionsKey);

  const std::span<const platform::Joystick> joysticks = input.Joysticks();
  for (const platform::Joystick& j : joysticks) {
    const DeviceBindings* own = bindings.Device(j.Guid);
    if (own == nullptr) continue;
    for (int i = 0; i < kActionCount; i++) {
      if (own->Inputs[i] && own->Inputs[i]->On(j)) joyHeld_[i] = true;
    }
  }

  const std::span<const platform::Gamepad> pads = input.Gamepads();
  lastHome_ = home_;
  home_ =
      std::ranges::any_of(pads, [](const platform::Gamepad& g) { return g.Standard && g.Buttons[platform::kHome]; });
  // Going through joyHeld_ gives the home button its edge in DevicePressed like a bound input.
  joyHeld_[options] = joyHeld_[options] || home_;

  // A pad whose device has bindings of its own is read through them alone.
  pads_.clear();
  for (int p = 0; p < static_cast<int>(pads.size()); p++) {
    bool own = false;
    for (const platform::Joystick& j : joysticks) own = own || (j.Gamepad == p && bindings.Device(j.Guid) != nullptr);
    if (!own) pads_.push_back(pads[p]);
  }
}

void InputLearner::Poll(const platform::Input& input) {
  latest_.reset();
  for (int k = 0; k < platform::kKeyCount && !latest_; k++) {
    if (input.KeyPressed(static_cast<platform::Key>(k))) latest_ = LearnedInput{.Key = static_cast<platform::Key>(k)};
  }

  const std::span<const platform::Joystick> joysticks = input.Joysticks();
  if (last_.size() != joysticks.size()) last_.resize(joysticks.size());
  for (size_t i = 0; i < joysticks.size(); i++) {
    const platform::Joystick& j = joysticks[i];
    if (!latest_ && SameDevice(j, last_[i])) {
      if (auto in = NewlyOn(j, last_[i])) latest_ = LearnedInput{.Joy = in, .Guid = j.Guid, .Name = j.Name};
    }
    // Stored even when latest_ is already set; otherwise a button held since this tick would look
    // new in the next.
    last_[i] = j;
  }
}

}  // namespace controls
