#pragma once

#include <array>
#include <climits>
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
  // The cursor stands at (x, y) from tick `at` on, until a later move.
  void MoveCursor(double x, double y, int at);
  void HoldMouse(int from, int to);
  // Moves the cursor to (x, y) and presses the left button for tick `at` only.
  void Click(double x, double y, int at);
  // A touch that begins at (x, y) in tick `at`.
  void Touch(double x, double y, int at);

  // Steps to the next tick (the first call enters tick 0).
  void Next();
  // The current tick; -1 before the first Next.
  int Now() const { return now_; }

  int KeyDuration(Key k) const override { return keyDur_[static_cast<int>(k)]; }
  int MouseLeftDuration() const override { return mouseDur_; }
  Point Cursor() const override { return cursor_; }
  std::span<const Point> TouchesBegun() const override { return touches_; }
  std::span<const Gamepad> Gamepads() const override { return pads_; }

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
  std::vector<Move> moves_;
  Point cursor_;
  std::vector<Tap> taps_;
  std::vector<Point> touches_;
  std::vector<PadScript> padScripts_;
  std::vector<Gamepad> pads_;
};

}  // namespace platform::fake
