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

// An axis event farther out than this since the last tick, and back before
// it, still shows for that tick, as a tapped button does (see ButtonLatch).
inline constexpr double kAxisLatch = 0.5;

// Keyboard, mouse, touch and game devices from SDL's events, turned into the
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
  int WheelSteps() const override { return wheelSteps_; }
  Point Cursor() const override { return cursor_; }
  std::span<const Point> TouchesBegun() const override { return touches_; }
  std::span<const Gamepad> Gamepads() const override { return pads_; }
  std::span<const Joystick> Joysticks() const override { return joysticks_; }

 private:
  // One connected device: every one is open as a joystick, and those SDL
  // knows a standard mapping for as a game controller too.
  struct Device {
    SDL_Joystick* Joy = nullptr;
    SDL_GameController* Pad = nullptr;  // none without a standard mapping
    bool OwnJoy = false;                // Joy was opened on its own, not through Pad
    SDL_JoystickID ID = -1;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> PadPressed{};  // went down since the last tick
    std::vector<bool> Pressed;                                 // raw buttons gone down since the last tick
    std::vector<int16_t> Peak;                                 // each axis's value farthest out since the last tick
    std::vector<uint8_t> HatsSeen;                             // each hat's bits seen since the last tick
  };
  struct Touch {
    float X, Y;  // 0..1 across the window
  };

  // A device connected, by SDL's device index; told twice (as a joystick and
  // as a controller), it is opened once, and a device that has gained a
  // mapping since is opened as a controller as well.
  void AddDevice(int deviceIndex);
  void RemoveDevice(SDL_JoystickID id);
  Device* Find(SDL_JoystickID id);
  // Makes joysticks_ list the devices again, with their fixed parts.
  void ListDevices();

  std::array<ButtonLatch, kKeyCount> keys_{};
  ButtonLatch mouse_;
  int pendingWheel_ = 0;  // steps turned since the last tick
  int wheelSteps_ = 0;
  double winX_ = 0, winY_ = 0;  // the cursor in window points
  Point cursor_;
  std::vector<Touch> pendingTouches_;
  std::vector<Point> touches_;
  std::vector<Device> devices_;  // in the order they were connected
  std::vector<Gamepad> pads_;
  std::vector<Joystick> joysticks_;
};

}  // namespace platform::sdl
