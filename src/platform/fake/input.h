#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

namespace platform::fake {

// Input played from a script. Ticks are numbered from 0, the first Update;
// Next moves to the following tick and brings every duration up to date, so
// it is called once before each Update. A range [from, to] holds a control in
// every tick from `from` to `to`, both included.
class Input : public platform::Input {
 public:
  static constexpr int kForever = INT_MAX;

  void HoldKey(Key k, int from, int to);
  void HoldKey(Key k, int at) { HoldKey(k, at, at); }
  // Adds a gamepad, returned by its index; pads are listed in the order added.
  int AddGamepad(bool standard = true);
  // Holds a standard button of pad `pad`; pads up to that index are added
  // (with the standard layout) when missing.
  void HoldButton(int pad, int button, int from, int to);
  // Sets an axis of a pad to value over the range; 0 outside every range.
  void SetAxis(int pad, int axis, double value, int from, int to);
  // Adds a game device in its raw numbering, returned by its index; devices
  // are listed in the order added. `gamepad` is the index of the same
  // device among the gamepads (AddGamepad), or -1 for a device without a
  // standard layout.
  int AddJoystick(std::string guid, std::string name, int buttons, int axes, int hats, int gamepad = -1);
  // Holds raw button `button` of device `joystick` over the range.
  void HoldJoyButton(int joystick, int button, int from, int to);
  // Sets a raw axis of a device over the range; 0 outside every range.
  void SetJoyAxis(int joystick, int axis, double value, int from, int to);
  // Sets a hat of a device to a mask of platform::kHatUp and the others over
  // the range; centred (0) outside every range.
  void SetHat(int joystick, int hat, uint8_t mask, int from, int to);
  // The cursor stands at (x, y) from tick `at` on, until a later move.
  void MoveCursor(double x, double y, int at);
  void HoldMouse(int from, int to);
  // Moves the cursor to (x, y) and presses the left button for tick `at` only.
  void Click(double x, double y, int at);
  // A touch that begins at (x, y) in tick `at`.
  void Touch(double x, double y, int at);
  // The wheel turned by steps in tick `at` (positive toward the user).
  void TurnWheel(int steps, int at) { wheel_.push_back({at, steps}); }

  // Steps to the next tick (the first call enters tick 0).
  void Next();
  // The current tick; -1 before the first Next.
  int Now() const { return now_; }

  int KeyDuration(Key k) const override { return keyDur_[static_cast<int>(k)]; }
  int MouseLeftDuration() const override { return mouseDur_; }
  int WheelSteps() const override { return wheelSteps_; }
  Point Cursor() const override { return cursor_; }
  std::span<const Point> TouchesBegun() const override { return touches_; }
  std::span<const Gamepad> Gamepads() const override { return pads_; }
  std::span<const Joystick> Joysticks() const override { return joysticks_; }

 private:
  struct Range {
    int From, To;
    bool Has(int t) const { return From <= t && t <= To; }
  };
  struct AxisRange {
    Range R;
    double Value;
  };
  struct PadScript {
    std::array<std::vector<Range>, kStandardButtons> Buttons;
    std::array<std::vector<AxisRange>, 2> Axes;
  };
  struct HatRange {
    Range R;
    uint8_t Mask;
  };
  struct JoyScript {
    std::vector<std::vector<Range>> Buttons;
    std::vector<std::vector<AxisRange>> Axes;
    std::vector<std::vector<HatRange>> Hats;
  };
  struct Move {
    int At;
    Point P;
  };
  struct Tap {
    int At;
    Point P;
  };

  static bool Held(const std::vector<Range>& rs, int t);
  PadScript& Pad(int i);

  int now_ = -1;
  std::array<std::vector<Range>, kKeyCount> keys_;
  std::array<int, kKeyCount> keyDur_{};
  std::vector<Range> mouse_;
  int mouseDur_ = 0;
  struct Turn {
    int At, Steps;
  };
  std::vector<Turn> wheel_;
  int wheelSteps_ = 0;
  std::vector<Move> moves_;
  Point cursor_;
  std::vector<Tap> taps_;
  std::vector<Point> touches_;
  std::vector<PadScript> padScripts_;
  std::vector<Gamepad> pads_;
  std::vector<JoyScript> joyScripts_;
  std::vector<Joystick> joysticks_;
};

}  // namespace platform::fake
