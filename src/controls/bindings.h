#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/json.h"
#include "platform/input.h"

namespace controls {

// What a key or a device input can be bound to: the game's controls (the
// cabinet's joystick, buttons, coin slot and service switch), then the
// program's commands. Quit and the DIP screen's own navigation are fixed and
// not among them.
enum class Action {
  kLeft,
  kRight,
  kUp,
  kDown,
  kFire,
  kBomb,
  kCoin,
  kStart1,
  kStart2,
  kService,
  kView,
  kPlus,
  kDipScreen,
  kReset,
  kFullscreen,
  kOptions,
  kPause,
  kFrameAdvance,
  kSaveState,
  kLoadState,
  kSlotDown,
  kSlotUp,
  kRewind,
  kFastForward,
  kRunAhead,
  kScreenshot,
  kRecording,
  kPacing,
  kDebugger,
};
inline constexpr int kActionCount = static_cast<int>(Action::kDebugger) + 1;

// The action's name in "settings.json": the enumerator's without its k
// ("Left", "Start1", "DipScreen", "FastForward").
std::string_view ActionName(Action a);
// The action of that name, matched ignoring ASCII letter case.
std::optional<Action> ActionByName(std::string_view name);

// A device input past which a control counts as pressed: a raw button held,
// an axis beyond kAxisThreshold (strictly) one way, or a hat leaning one way
// (a diagonal leans two).
enum class JoyKind { kButton, kAxis, kHat };

// An axis counts as pressed beyond this much of its travel, as the standard
// pad's stick does.
inline constexpr double kAxisThreshold = 0.5;

struct JoyInput {
  JoyKind Kind = JoyKind::kButton;
  int Index = 0;  // the button's, axis's or hat's number on the device, from 0
  // kAxis: +1 or -1; kHat: one of platform::kHatUp, kHatRight, kHatDown,
  // kHatLeft; kButton: 0.
  int Direction = 0;

  // Whether the input is pressed on j; an input the device lacks is not.
  bool On(const platform::Joystick& j) const;

  friend bool operator==(const JoyInput&, const JoyInput&) = default;
};

// The input as text: "Button3", "Axis1+", "Axis0-", "Hat0Up", "Hat0Right",
// "Hat0Down", "Hat0Left"; empty for a hat direction that is none of those.
std::string Format(const JoyInput& in);
// The same written into buffer, without allocating; the view points into it.
using InputText = std::array<char, 24>;
std::string_view Format(const JoyInput& in, InputText& buffer);
// The input a text names, exactly as Format writes it (an index of at most
// 255, without leading zeros); nothing for anything else.
std::optional<JoyInput> ParseJoyInput(std::string_view text);

// The most keys an action holds: Fire has three by default.
inline constexpr int kMaxKeys = 3;

// The fixed keys, which bindings add to and never take away: Escape always
// quits and F1 always opens (and closes) the options screen, as a standard
// pad's home button does.
inline constexpr platform::Key kQuitKey = platform::Key::kEscape;
inline constexpr platform::Key kOptionsKey = platform::Key::kF1;
// Whether key may be bound to action: Escape to nothing, F1 to Options alone (so
// that neither ever does two things), any other key to anything.
bool Bindable(Action action, platform::Key key);

// An action's keys, in the order given, without repeats.
struct KeyList {
  std::array<platform::Key, kMaxKeys> Keys{};
  int Count = 0;

  std::span<const platform::Key> Span() const { return {Keys.data(), static_cast<size_t>(Count)}; }
  bool Has(platform::Key key) const;
  // Adds key at the end unless it is there already or the list is full;
  // whether it was added.
  bool Add(platform::Key key);

  friend bool operator==(const KeyList& left, const KeyList& right);
};

// One device model's own bindings, by its GUID (lowercase, as
// platform::Joystick has it): at most one input per action.
struct DeviceBindings {
  std::string Guid;
  std::array<std::optional<JoyInput>, kActionCount> Inputs{};

  // No input is bound.
  bool Empty() const;

  friend bool operator==(const DeviceBindings&, const DeviceBindings&) = default;
};

// Each action's default keys (see DefaultBindings).
std::array<KeyList, kActionCount> DefaultKeys();

// Every binding of the program: each action's keys (the defaults unless
// told otherwise), and the devices that have bindings of their own. A device
// listed in Joysticks is read through its bindings alone, so one is listed
// only while it has an input bound (a listed device without any would be
// dead); a standard-layout pad that is not listed is read the standard way
// (the cabinet's PadTracker), and any other device is ignored.
struct Bindings {
  std::array<KeyList, kActionCount> Keys = DefaultKeys();
  std::vector<DeviceBindings> Joysticks{};

  const KeyList& KeysOf(Action a) const { return Keys[static_cast<int>(a)]; }
  KeyList& KeysOf(Action a) { return Keys[static_cast<int>(a)]; }
  // The options screen's edit of key slot 0 or 1 of an action: the slot
  // takes key (nothing clears it), and the action keeps its first two slots
  // only. A key already in the other slot moves to this one. A key that is
  // not Bindable to the action changes nothing.
  void SetKey(Action action, int slot, std::optional<platform::Key> key);
  // The bindings of a device model, matched ignoring case; nullptr when it
  // has none of its own.
  const DeviceBindings* Device(std::string_view guid) const;
  // The same, made (empty) when missing; the GUID is kept in lowercase.
  DeviceBindings& DeviceOrAdd(std::string_view guid);
  // Forgets a device model's bindings, so it is read as before it had any.
  void RemoveDevice(std::string_view guid);
  // Unbinds a device model's input for a; a device left without any input
  // is forgotten. Whether there was an input to unbind.
  bool ClearInput(std::string_view guid, Action a);

  friend bool operator==(const Bindings&, const Bindings&) = default;
};

// The program's own keys: the arrows, Z, Space and Left Control to fire, X
// and Left Alt for bombs, 5 for a coin, 1 and 2 to start, 6 for service, L,
// P, Tab, F3, F11, F1, F10, K, F2, F4, F6, F7, Backspace, Backquote, F8, F12,
// F9, F5 and Pause for the commands; no device of its own. The same as
// Bindings{}.
Bindings DefaultBindings();

// Whether text is a device GUID as SDL writes one: 32 hex digits.
bool IsGuid(std::string_view text);

// The value of "Bindings" in "settings.json": an object with, in the order
// of the actions, each action whose keys differ from the default, as a list
// of key names (an empty list: unbound). Empty when none differ.
files::Json EncodeKeys(const Bindings& bindings);
// Reads a "Bindings" value over bindings: each list replaces that action's keys.
// Names of actions and keys are matched ignoring case; unknown actions,
// entries that are not lists, and list items that are not known key names
// or not Bindable to the action are skipped; a list keeps its first kMaxKeys
// keys. A non-empty list without one such key leaves the action as it was.
// A value that is not an object changes nothing.
void DecodeKeys(const files::Json& value, Bindings& bindings);

// The value of "Joysticks": GUID -> { action name -> input text }, each
// device in bindings' order, its inputs in the order of the actions.
files::Json EncodeJoysticks(const Bindings& bindings);
// Reads a "Joysticks" value over bindings: each entry whose name is a GUID and
// whose value is an object gives that device its bindings, replacing any it
// had; unknown actions and texts that are no input are skipped, and an entry
// left without an input forgets the device. A value that is not an object
// changes nothing.
void DecodeJoysticks(const files::Json& value, Bindings& bindings);

}  // namespace controls
