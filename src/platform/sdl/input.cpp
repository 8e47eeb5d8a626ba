#include "platform/sdl/input.h"

#include <algorithm>

namespace platform::sdl {

std::optional<Key> KeyAt(SDL_Scancode sc) {
  switch (sc) {
    case SDL_SCANCODE_1:
      return Key::kDigit1;
    case SDL_SCANCODE_2:
      return Key::kDigit2;
    case SDL_SCANCODE_5:
      return Key::kDigit5;
    case SDL_SCANCODE_6:
      return Key::kDigit6;
    case SDL_SCANCODE_LEFT:
      return Key::kArrowLeft;
    case SDL_SCANCODE_RIGHT:
      return Key::kArrowRight;
    case SDL_SCANCODE_UP:
      return Key::kArrowUp;
    case SDL_SCANCODE_DOWN:
      return Key::kArrowDown;
    case SDL_SCANCODE_Z:
      return Key::kZ;
    case SDL_SCANCODE_X:
      return Key::kX;
    case SDL_SCANCODE_SPACE:
      return Key::kSpace;
    case SDL_SCANCODE_LCTRL:
      return Key::kControlLeft;
    case SDL_SCANCODE_LALT:
      return Key::kAltLeft;
    case SDL_SCANCODE_RETURN:
      return Key::kEnter;
    case SDL_SCANCODE_TAB:
      return Key::kTab;
    case SDL_SCANCODE_ESCAPE:
      return Key::kEscape;
    case SDL_SCANCODE_F3:
      return Key::kF3;
    case SDL_SCANCODE_F11:
      return Key::kF11;
    case SDL_SCANCODE_L:
      return Key::kL;
    case SDL_SCANCODE_P:
      return Key::kP;
    case SDL_SCANCODE_F1:
      return Key::kF1;
    case SDL_SCANCODE_F2:
      return Key::kF2;
    case SDL_SCANCODE_F4:
      return Key::kF4;
    case SDL_SCANCODE_F5:
      return Key::kF5;
    case SDL_SCANCODE_F6:
      return Key::kF6;
    case SDL_SCANCODE_F7:
      return Key::kF7;
    case SDL_SCANCODE_F8:
      return Key::kF8;
    case SDL_SCANCODE_F9:
      return Key::kF9;
    case SDL_SCANCODE_F10:
      return Key::kF10;
    case SDL_SCANCODE_F12:
      return Key::kF12;
    case SDL_SCANCODE_K:
      return Key::kK;
    case SDL_SCANCODE_GRAVE:
      return Key::kBackquote;
    case SDL_SCANCODE_BACKSPACE:
      return Key::kBackspace;
    case SDL_SCANCODE_LSHIFT:
      return Key::kShiftLeft;
    case SDL_SCANCODE_RSHIFT:
      return Key::kShiftRight;
    default:
      return std::nullopt;
  }
}

void ButtonLatch::Tick() {
  if (Pressed && Released && Duration > 0) {
    Duration = 1;  // let go and pressed again since the last tick: a new press
  } else if (Down || Pressed) {
    Duration++;
  } else {
    Duration = 0;
  }
  Pressed = Released = false;
}

Input::~Input() {
  for (auto& c : controllers_) SDL_GameControllerClose(c.Handle);
}

void Input::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      auto k = KeyAt(e.key.keysym.scancode);
      if (!k) break;
      auto& l = keys_[static_cast<int>(*k)];
      if (e.type == SDL_KEYUP) {
        l.Release();
      } else if (!e.key.repeat) {
        l.Press();
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches are read as touches
      winX_ = e.motion.x;
      winY_ = e.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      winX_ = e.button.x;
      winY_ = e.button.y;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouse_.Press();
      } else {
        mouse_.Release();
      }
      break;
    case SDL_FINGERDOWN:
      pendingTouches_.push_back({e.tfinger.x, e.tfinger.y});
      break;
    case SDL_CONTROLLERDEVICEADDED:
      AddController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      for (auto& c : controllers_) {
        if (c.ID == e.cbutton.which && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) c.Pressed[e.cbutton.button] = true;
      }
      break;
    default:
      break;
  }
}

void Input::AddController(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (c == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (const auto& have : controllers_) {
    if (have.ID == id) {
      SDL_GameControllerClose(c);  // told twice about the same pad
      return;
    }
  }
  controllers_.push_back({c, id, {}});
}

void Input::RemoveController(SDL_JoystickID id) {
  auto it = std::find_if(controllers_.begin(), controllers_.end(), [id](const Controller& c) { return c.ID == id; });
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->Handle);
  controllers_.erase(it);
}

void Input::BeginTick(const SurfaceFit& fit) {
  for (auto& k : keys_) k.Tick();
  mouse_.Tick();
  cursor_ = fit.FromWindow(winX_, winY_);

  touches_.clear();
  for (const auto& t : pendingTouches_) touches_.push_back(fit.FromWindow(t.X * fit.WinW, t.Y * fit.WinH));
  pendingTouches_.clear();

  pads_.resize(controllers_.size());
  for (size_t i = 0; i < controllers_.size(); i++) {
    auto& c = controllers_[i];
    ControllerState s;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++) {
      s.Buttons[b] = c.Pressed[b] || SDL_GameControllerGetButton(c.Handle, SDL_GameControllerButton(b)) != 0;
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++) {
      s.Axes[a] = SDL_GameControllerGetAxis(c.Handle, SDL_GameControllerAxis(a));
    }
    c.Pressed.fill(false);
    pads_[i] = ToStandard(s);
  }
}

}  // namespace platform::sdl
