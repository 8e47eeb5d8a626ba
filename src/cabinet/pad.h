#pragma once

#include <span>

#include "platform/input.h"

namespace cabinet {

// One tick's reading of all standard-layout gamepads, OR-ed over the pads.
// Held flags follow the buttons; the toggles, coinTap and quit are edges that
// are set in one tick only.
struct padInput {
  bool padLeft = false;     // d-pad left, or the left stick beyond half-way left
  bool padRight = false;    // d-pad right, or the stick beyond half-way right
  bool padUp = false;       // d-pad up, or the stick beyond half-way up
  bool padDown = false;     // d-pad down, or the stick beyond half-way down
  bool button1 = false;     // A held: fire
  bool button2 = false;     // B held: bomb
  bool accept = false;      // A held, as the DIP screen reads it
  bool back = false;        // B held, as the DIP screen reads it
  bool start1 = false;      // Start held, alone, and not part of a quit hold
  bool start2 = false;      // X or Y held, except while Select and Start are both held
  bool coinTap = false;     // Select let go after a short press without Start
  bool viewToggle = false;  // right shoulder pressed
  bool plusToggle = false;  // left shoulder pressed
  bool dipToggle = false;   // left stick pressed in
  bool resetTap = false;    // right stick pressed in
  bool quit = false;        // Select and Start have just been held together for 60 ticks
};

// Gamepad state carried from one tick to the next: the Select press that may
// become a coin or a quit, and the last state of the buttons read as edges.
struct padTracker {
  // A Select press this long or longer is not a coin tap.
  static constexpr int kTapTicks = 40;
  // Select and Start held together this long quit.
  static constexpr int kQuitTicks = 60;
  // The stick must go beyond this (strictly) to count as a direction.
  static constexpr double kStickThreshold = 0.5;

  int selHeld = 0;       // ticks Select has been held in the current press
  bool selUsed = false;  // Start joined the current Select press at some time
  int bothHeld = 0;      // consecutive ticks with Select and Start both held
  bool prevSel = false;
  bool prevView = false;  // right shoulder, last tick
  bool prevLB = false;    // left shoulder, last tick
  bool prevRS = false;    // right stick press, last tick
  bool prevLS = false;    // left stick press, last tick

  // Reads the pads of this tick; called once per tick. Pads without a
  // standard layout are skipped.
  padInput poll(std::span<const platform::Gamepad> pads);
};

}  // namespace cabinet
