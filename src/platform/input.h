#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The keys the program reads, by their position on a US keyboard (the 5 key of
// the main row is kDigit5 whatever the layout prints on it).
enum class Key {
  kDigit1,
  kDigit2,
  kDigit5,
  kDigit6,
  kArrowLeft,
  kArrowRight,
  kArrowUp,
  kArrowDown,
  kZ,
  kX,
  kSpace,
  kControlLeft,
  kAltLeft,
  kEnter,
  kTab,
  kEscape,
  kF3,
  kF11,
  kL,
  kP,
  // The machine's own controls: save states, pause, frame advance,
  // fast-forward and rewind; and the function keys nothing uses yet.
  kF1,
  kF2,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF12,
  kK,
  kBackquote,
  kBackspace,
  kShiftLeft,
  kShiftRight,
};
inline constexpr int kKeyCount = static_cast<int>(Key::kShiftRight) + 1;

// The key's name: the enumerator's without its k ("Digit5", "ArrowLeft", "F11",
// "Backquote", "K"), as KeyboardEvent.code names it but for the letters.
std::string_view KeyName(Key k);
// The key with that exact name, if any; a letter also goes by its
// KeyboardEvent.code name ("KeyK" is "K").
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
};
inline constexpr int kStandardButtons = 16;

// One connected gamepad as seen in this tick. Buttons and axes are in the
// standard numbering only when Standard is set (the platform knows a mapping
// for the device); otherwise they are undefined and the pad should be skipped.
struct Gamepad {
  bool Standard = false;
  std::array<bool, kStandardButtons> Buttons{};
  // Axis 0: left stick X, -1 left to 1 right; axis 1: left stick Y, -1 up to 1 down.
  std::array<double, 2> Axes{};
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
  virtual Point Cursor() const = 0;
  // Touch points that began in this tick, in the platform's order.
  virtual std::span<const Point> TouchesBegun() const = 0;
  // The connected gamepads, in the platform's order.
  virtual std::span<const Gamepad> Gamepads() const = 0;

  bool KeyHeld(Key k) const { return KeyDuration(k) > 0; }
  // Down in this tick and not in the previous one; holding does not repeat.
  bool KeyPressed(Key k) const { return KeyDuration(k) == 1; }
  bool MouseLeftPressed() const { return MouseLeftDuration() == 1; }
};

}  // namespace platform
