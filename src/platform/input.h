#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The keys a player may bind, by their position on a US keyboard (the 5 key
// of the main row is kDigit5 whatever the layout prints on it): the letters,
// the digits of the main row, the function keys, the arrows, the main block's
// other keys, the navigation block, the keypad, and Pause.
enum class Key {
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  kDigit0,
  kDigit1,
  kDigit2,
  kDigit3,
  kDigit4,
  kDigit5,
  kDigit6,
  kDigit7,
  kDigit8,
  kDigit9,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kArrowLeft,
  kArrowRight,
  kArrowUp,
  kArrowDown,
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kSpace,
  kMinus,
  kEqual,
  kBracketLeft,
  kBracketRight,
  kBackslash,
  kSemicolon,
  kQuote,
  kBackquote,
  kComma,
  kPeriod,
  kSlash,
  kCapsLock,
  kShiftLeft,
  kShiftRight,
  kControlLeft,
  kControlRight,
  kAltLeft,
  kAltRight,
  kMetaLeft,
  kMetaRight,
  kInsert,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kNumpad0,
  kNumpad1,
  kNumpad2,
  kNumpad3,
  kNumpad4,
  kNumpad5,
  kNumpad6,
  kNumpad7,
  kNumpad8,
  kNumpad9,
  kNumpadAdd,
  kNumpadSubtract,
  kNumpadMultiply,
  kNumpadDivide,
  kNumpadDecimal,
  kNumpadEnter,
  kPause,
};
inline constexpr int kKeyCount = static_cast<int>(Key::kPause) + 1;

// The key's name as KeyboardEvent.code gives it: "KeyA", "Digit5", "F11",
// "ArrowLeft", "Backquote", "Numpad0", "NumpadEnter", "Pause".
std::string_view KeyName(Key k);
// The key of that name, matched ignoring ASCII letter case ("keyz" and
// "SPACE" are keys too), if any; a letter also goes by its bare letter ("K"
// or "k" is "KeyK").
std::optional<Key> KeyByName(std::string_view name);

// Buttons of the W3C Standard Gamepad layout.
enum StandardButton : int {
  kButtonA = 0,  // bottom face
  kButtonB = 1,  // right face
  kButtonX = 2,  // left face
  kButtonY = 3,  // top face
  kShoulderLeft = 4,
  kShoulderRight = 5,
  kTriggerLeft = 6,
  kTriggerRight = 7,
  kSelect = 8,
  kStart = 9,
  kStickLeft = 10,   // left stick pressed in
  kStickRight = 11,  // right stick pressed in
  kDpadUp = 12,
  kDpadDown = 13,
  kDpadLeft = 14,
  kDpadRight = 15,
  kHome = 16,  // the guide button in the middle
};
inline constexpr int kStandardButtons = 17;

// One connected gamepad as seen in this tick. Buttons and axes are in the
// standard numbering only when Standard is set (the platform knows a mapping
// for the device); otherwise they are undefined and the pad should be skipped.
struct Gamepad {
  bool Standard = false;
  std::array<bool, kStandardButtons> Buttons{};
  // Axis 0: left stick X, -1 left to 1 right; axis 1: left stick Y, -1 up to 1 down.
  std::array<double, 2> Axes{};
};

// The bits of a hat's position, as SDL gives them; a diagonal sets two.
inline constexpr uint8_t kHatUp = 1;
inline constexpr uint8_t kHatRight = 2;
inline constexpr uint8_t kHatDown = 4;
inline constexpr uint8_t kHatLeft = 8;

// One connected game device as seen in this tick, in its own raw numbering,
// whether or not the platform knows a standard layout for it: an arcade
// stick or an encoder board is one of these and nothing else. Its counts
// are fixed while it is connected, so a tick's update allocates nothing.
struct Joystick {
  // The device's model: 32 lowercase hex digits (SDL's joystick GUID); two
  // sticks of the same model share it.
  std::string Guid;
  std::string Name;
  std::vector<bool> Buttons;
  std::vector<double> Axes;   // each -1..1
  std::vector<uint8_t> Hats;  // each a mask of kHatUp, kHatRight, kHatDown, kHatLeft
  int Gamepad = -1;           // the same device's index in Gamepads(), or -1
};

// A position on the drawing surface, in its pixels (the size Layout returned).
struct Point {
  double X = 0;
  double Y = 0;
};

// The input state of the current tick. The platform brings it up to date
// before each Update; between two Updates it does not change.
class Input {
 public:
  virtual ~Input() = default;
  // Consecutive ticks the key has been down, this one included: 0 when up,
  // 1 in the first tick of a press.
  virtual int KeyDuration(Key k) const = 0;
  // The same for the left mouse button.
  virtual int MouseLeftDuration() const = 0;
  // Steps the mouse wheel turned in this tick: positive toward the user
  // (down a list), negative away from them.
  virtual int WheelSteps() const = 0;
  virtual Point Cursor() const = 0;
  // Touch points that began in this tick, in the platform's order.
  virtual std::span<const Point> TouchesBegun() const = 0;
  // The connected gamepads, in the platform's order.
  virtual std::span<const Gamepad> Gamepads() const = 0;
  // Every connected game device in its raw numbering, standard layout or
  // not, in the order they were connected.
  virtual std::span<const Joystick> Joysticks() const = 0;

  bool KeyHeld(Key k) const { return KeyDuration(k) > 0; }
  // Down in this tick and not in the previous one; holding does not repeat.
  bool KeyPressed(Key k) const { return KeyDuration(k) == 1; }
  bool MouseLeftPressed() const { return MouseLeftDuration() == 1; }
};

}  // namespace platform
