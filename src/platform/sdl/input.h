#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/input.h"
#include "platform/sdl/fit.h"
#include "platform/sdl/gamepad.h"

namespace platform::sdl {

// The key of ours at an SDL scancode (a position on the keyboard, so the
// layout's lettering does not matter), if the program reads that key.
std::optional<Key> KeyAt(SDL_Scancode sc);

// One button's state between ticks. Events arrive at any time; the game
// looks once per tick. A press that is released again before the next tick
// still shows as down for that one tick, and a release and a new press
// between two ticks start a new press, so no tap is ever lost.
struct ButtonLatch {
  bool Down = false;      // down now, as far as the events tell
  bool Pressed = false;   // went down since the last tick
  bool Released = false;  // went up since the last tick
  int Duration = 0;       // ticks down, this one included; 0 when up

  void Press() {
    if (!Down) Down = Pressed = true;
  }
  void Release() {
    if (Down) Down = false, Released = true;
  }
  // Moves to the next tick.
  void Tick();
};

// Keyboard, mouse, touch and gamepads from SDL's events, turned into the
// per-tick state the game reads. The loop feeds every event to Handle and
// calls BeginTick before each Update.
class Input : public platform::Input {
 public:
  Input() = default;
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void Handle(const SDL_Event& e);
  // Brings the state up to date for the next Update; positions are mapped
  // onto the drawing surface by `fit`.
  void BeginTick(const SurfaceFit& fit);

  int KeyDuration(Key k) const override { return keys_[static_cast<int>(k)].Duration; }
  int MouseLeftDuration() const override { return mouse_.Duration; }
  Point Cursor() const override { return cursor_; }
  std::span<const Point> TouchesBegun() const override { return touches_; }
  std::span<const Gamepad> Gamepads() const override { return pads_; }

 private:
  struct Controller {
    SDL_GameController* Handle;
    SDL_JoystickID ID;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> Pressed{};  // went down since the last tick
  };
  struct Touch {
    float X, Y;  // 0..1 across the window
  };

  void AddController(int deviceIndex);
  void RemoveController(SDL_JoystickID id);

  std::array<ButtonLatch, kKeyCount> keys_{};
  ButtonLatch mouse_;
  double winX_ = 0, winY_ = 0;  // the cursor in window points
  Point cursor_;
  std::vector<Touch> pendingTouches_;
  std::vector<Point> touches_;
  std::vector<Controller> controllers_;  // in the order they were connected
  std::vector<Gamepad> pads_;
};

}  // namespace platform::sdl
