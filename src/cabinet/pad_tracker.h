#pragma once

#include <span>

#include "platform/input.h"

namespace cabinet {

// One tick's reading of all standard-layout gamepads, OR-ed over the pads.
// Held flags follow the buttons; the toggles, CoinTap and Quit are edges that
// are set in one tick only.
struct PadInput {
  bool PadLeft = false;     // d-pad left, or the left stick beyond half-way left
  bool PadRight = false;    // d-pad right, or the stick beyond half-way right
  bool PadUp = false;       // d-pad up, or the stick beyond half-way up
  bool PadDown = false;     // d-pad down, or the stick beyond half-way down
  bool Fire = false;        // A held
  bool Bomb = false;        // B held
  bool Accept = false;      // A held, as the DIP screen reads it
  bool Back = false;        // B held, as the DIP screen reads it
  bool Start1 = false;      // Start held, alone, and not part of a quit hold
  bool Start2 = false;      // X or Y held, except while Select and Start are both held
  bool CoinTap = false;     // Select let go after a short press without Start
  bool ViewToggle = false;  // right shoulder pressed
  bool PlusToggle = false;  // left shoulder pressed
  bool DipToggle = false;   // left stick pressed in
  bool ResetTap = false;    // right stick pressed in
  bool Options = false;     // home (guide) pressed
  bool Quit = false;        // Select and Start have just been held together for 60 ticks
};

// Gamepad state carried from one tick to the next: the Select press that may
// become a coin or a quit, and the last state of the buttons read as edges.
class PadTracker {
 public:
  // A Select press this long or longer is not a coin tap.
  static constexpr int kTapTicks = 40;
  // Select and Start held together this long quit.
  static constexpr int kQuitTicks = 60;
  // The stick must go beyond this (strictly) to count as a direction.
  static constexpr double kStickThreshold = 0.5;

  // Reads the pads of this tick; called once per tick. Pads without a
  // standard layout are skipped.
  PadInput Poll(std::span<const platform::Gamepad> pads);

 private:
  int selectTicks_ = 0;         // ticks Select has been held in the current press
  bool selectUsed_ = false;     // Start joined the current Select press at some time
  int bothTicks_ = 0;           // consecutive ticks with Select and Start both held
  bool lastSelect_ = false;     // Select, last tick
  bool lastShoulderR_ = false;  // right shoulder, last tick
  bool lastShoulderL_ = false;  // left shoulder, last tick
  bool lastStickR_ = false;     // right stick press, last tick
  bool lastStickL_ = false;     // left stick press, last tick
  bool lastHome_ = false;       // home, last tick
};

}  // namespace cabinet
