#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "controls/bindings.h"
#include "platform/input.h"

namespace controls {

// Each action's state in one tick, from the keys and the devices that have
// bindings of their own, and the gamepads left to the standard reading.
// Options also has its fixed inputs, which no binding takes away: the F1 key
// and the home button of every standard-layout pad, its own bindings or not.
// Polled once per tick; it keeps the last tick's device state for the
// edges and allocates nothing once it has seen the most pads at once.
class ActionReader {
 public:
  // Room for this many pads from the start.
  static constexpr size_t kPads = 8;

  ActionReader() { pads_.reserve(kPads); }

  void Poll(const platform::Input& input, const Bindings& bindings);

  // A bound key or device input is down.
  bool Held(Action a) const { return keyHeld_[Index(a)] || joyHeld_[Index(a)]; }
  // A bound key went down this tick, or the action's device inputs, none of
  // which were pressed in the last tick, are now.
  bool Pressed(Action a) const { return keyPressed_[Index(a)] || DevicePressed(a); }
  // The same for the devices alone.
  bool DevicePressed(Action a) const { return joyHeld_[Index(a)] && !lastJoy_[Index(a)]; }
  // The home button of a standard-layout pad went down this tick (no other
  // pad's was held in the last one).
  bool HomePressed() const { return home_ && !lastHome_; }
  // The gamepads of this tick whose device has no bindings of its own, for
  // the standard reading; valid until the next Poll.
  std::span<const platform::Gamepad> StandardPads() const { return pads_; }

 private:
  static int Index(Action a) { return static_cast<int>(a); }

  std::array<bool, kActionCount> keyHeld_{};
  std::array<bool, kActionCount> keyPressed_{};
  std::array<bool, kActionCount> joyHeld_{};
  std::array<bool, kActionCount> lastJoy_{};
  bool home_ = false;
  bool lastHome_ = false;
  std::vector<platform::Gamepad> pads_;
};

// A key or device input that has just become active, as the options screen
// waits for one to bind.
struct LearnedInput {
  std::optional<platform::Key> Key{};  // a key, or else
  std::optional<JoyInput> Joy{};       // an input of this device:
  std::string_view Guid{};             // its GUID and name, valid until the next tick
  std::string_view Name{};
};

// Watches every key and device, bound or not, for the next one to become
// active: polled every tick, it tells what did in this tick. A device is
// only compared with itself, so one just plugged in with a button held
// counts from its next press.
class InputLearner {
 public:
  // Reads this tick. The first key pressed this tick (in platform::Key
  // order) wins; else the first device input that is on now and was not
  // in the last tick: a button, an axis past kAxisThreshold one way, a hat
  // leaning one way. Allocates only when devices come or go.
  void Poll(const platform::Input& input);
  // What became active this tick, if anything.
  const std::optional<LearnedInput>& Latest() const { return latest_; }

 private:
  std::vector<platform::Joystick> last_;
  std::optional<LearnedInput> latest_;
};

}  // namespace controls
