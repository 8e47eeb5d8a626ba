/*
 * Collects SDL events into latches as they arrive, then turns them into one steady snapshot per
 * tick. Handle notes what happened since the last tick; BeginTick merges those notes with the
 * devices' present state, clears them and fills the fields that the accessors return. Events meant
 * for a tick must therefore be handled before its BeginTick. The open devices and the joystick
 * list run in parallel by index, so a change to the devices is followed by ListDevices.
 */
#include "platform/sdl/input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::sdl {

namespace {

// The keys the program reads, by their SDL scancode.
struct KeyPair {
  SDL_Scancode Sdl;
  Key Ours;
};
// KeyAt searches this table from the top, so the order of rows carries no meaning. A key without a
// row here never reaches keys_.
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_A, Key::kA},
    {SDL_SCANCODE_B, Key::kB},
    {SDL_SCANCODE_C, Key::kC},
    {SDL_SCANCODE_D, Key::kD},
    {SDL_SCANCODE_E, Key::kE},
    {SDL_SCANCODE_F, Key::kF},
    {SDL_SCANCODE_G, Key::kG},
    {SDL_SCANCODE_H, Key::kH},
    {SDL_SCANCODE_I, Key::kI},
    {SDL_SCANCODE_J, Key::kJ},
    {SDL_SCANCODE_K, Key::kK},
    {SDL_SCANCODE_L, Key::kL},
    {SDL_SCANCODE_M, Key::kM},
    {SDL_SCANCODE_N, Key::kN},
    {SDL_SCANCODE_O, Key::kO},
    {SDL_SCANCODE_P, Key::kP},
    {SDL_SCANCODE_Q, Key::kQ},
    {SDL_SCANCODE_R, Key::kR},
    {SDL_SCANCODE_S, Key::kS},
    {SDL_SCANCODE_T, Key::kT},
    {SDL_SCANCODE_U, Key::kU},
    {SDL_SCANCODE_V, Key::kV},
    {SDL_SCANCODE_W, Key::kW},
    {SDL_SCANCODE_X, Key::kX},
    {SDL_SCANCODE_Y, Key::kY},
    {SDL_SCANCODE_Z, Key::kZ},
    {SDL_SCANCODE_0, Key::kDigit0},
    {SDL_SCANCODE_1, Key::kDigit1},
    {SDL_SCANCODE_2, Key::kDigit2},
    {SDL_SCANCODE_3, Key::kDigit3},
    {SDL_SCANCODE_4, Key::kDigit4},
    {SDL_SCANCODE_5, Key::kDigit5},
    {SDL_SCANCODE_6, Key::kDigit6},
    {SDL_SCANCODE_7, Key::kDigit7},
    {SDL_SCANCODE_8, Key::kDigit8},
    {SDL_SCANCODE_9, Key::kDigit9},
    {SDL_SCANCODE_F1, Key::kF1},
    {SDL_SCANCODE_F2, Key::kF2},
    {SDL_SCANCODE_F3, Key::kF3},
    {SDL_SCANCODE_F4, Key::kF4},
    {SDL_SCANCODE_F5, Key::kF5},
    {SDL_SCANCODE_F6, Key::kF6},
    {SDL_SCANCODE_F7, Key::kF7},
    {SDL_SCANCODE_F8, Key::kF8},
    {SDL_SCANCODE_F9, Key::kF9},
    {SDL_SCANCODE_F10, Key::kF10},
    {SDL_SCANCODE_F11, Key::kF11},
    {SDL_SCANCODE_F12, Key::kF12},
    {SDL_SCANCODE_LEFT, Key::kArrowLeft},
    {SDL_SCANCODE_RIGHT, Key::kArrowRight},
    {SDL_SCANCODE_UP, Key::kArrowUp},
    {SDL_SCANCODE_DOWN, Key::kArrowDown},
    {SDL_SCANCODE_RETURN, Key::kEnter},
    {SDL_SCANCODE_ESCAPE, Key::kEscape},
    {SDL_SCANCODE_BACKSPACE, Key::kBackspace},
    {SDL_SCANCODE_TAB, Key::kTab},
    {SDL_SCANCODE_SPACE, Key::kSpace},
    {SDL_SCANCODE_MINUS, Key::kMinus},
    {SDL_SCANCODE_EQUALS, Key::kEqual},
    {SDL_SCANCODE_LEFTBRACKET, Key::kBracketLeft},
    {SDL_SCANCODE_RIGHTBRACKET, Key::kBracketRight},
    {SDL_SCANCODE_BACKSLASH, Key::kBackslash},
    {SDL_SCANCODE_SEMICOLON, Key::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::kQuote},
    {SDL_SCANCODE_GRAVE, Key::kBackquote},
    {SDL_SCANCODE_COMMA, Key::kComma},
    {SDL_SCANCODE_PERIOD, Key::kPeriod},
    {SDL_SCANCODE_SLASH, Key::kSlash},
    {SDL_SCANCODE_CAPSLOCK, Key::kCapsLock},
    {SDL_SCANCODE_LSHIFT, Key::kShiftLeft},
    {SDL_SCANCODE_RSHIFT, Key::kShiftRight},
    {SDL_SCANCODE_LCTRL, Key::kControlLeft},
    {SDL_SCANCODE_RCTRL, Key::kControlRight},
    {SDL_SCANCODE_LALT, Key::kAltLeft},
    {SDL_SCANCODE_RALT, Key::kAltRight},
    {SDL_SCANCODE_LGUI, Key::kMetaLeft},
    {SDL_SCANCODE_RGUI, Key::kMetaRight},
    {SDL_SCANCODE_INSERT, Key::kInsert},
    {SDL_SCANCODE_DELETE, Key::kDelete},
    {SDL_SCANCODE_HOME, Key::kHome},
    {SDL_SCANCODE_END, Key::kEnd},
    {SDL_SCANCODE_PAGEUP, Key::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::kPageDown},
    {SDL_SCANCODE_KP_0, Key::kNumpad0},
    {SDL_SCANCODE_KP_1, Key::kNumpad1},
    {SDL_SCANCODE_KP_2, Key::kNumpad2},
    {SDL_SCANCODE_KP_3, Key::kNumpad3},
    {SDL_SCANCODE_KP_4, Key::kNumpad4},
    {SDL_SCANCODE_KP_5, Key::kNumpad5},
    {SDL_SCANCODE_KP_6, Key::kNumpad6},
    {SDL_SCANCODE_KP_7, Key::kNumpad7},
    {SDL_SCANCODE_KP_8, Key::kNumpad8},
    {SDL_SCANCODE_KP_9, Key::kNumpad9},
    {SDL_SCANCODE_KP_PLUS, Key::kNumpadAdd},
    {SDL_SCANCODE_KP_MINUS, Key::kNumpadSubtract},
    {SDL_SCANCODE_KP_MULTIPLY, Key::kNumpadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Key::kNumpadDivide},
    {SDL_SCANCODE_KP_PERIOD, Key::kNumpadDecimal},
    {SDL_SCANCODE_KP_ENTER, Key::kNumpadEnter},
    {SDL_SCANCODE_PAUSE, Key::kPause},
};

}  // namespace

std::optional<Key> KeyAt(SDL_Scancode sc) {
  for (const KeyPair& pair : kKeys) {
    if (pair.Sdl == sc) return pair.Ours;
  }
  return std::nullopt;
}

// A tap from rest (press and release between two ticks) gives Duration 1 through the second
// branch, because Pressed outlives Down, and 0 at the tick after. A button held for 5 ticks, then
// released and pressed again, restarts at 1 instead of going on to 6.
void ButtonLatch::Tick() {
  if (Pressed && Released && Duration > 0) {
    Duration = 1;  // let go and pressed again since the last tick: a new press
  } else if (Down || Pressed) {
    Duration++;
  } else {
    Duration = 0;
  }
  // The edges count for one tick only; Down stays, so a held button goes on counting.
  Pressed = Released = false;
}

// A joystick obtained through a controller belongs to that controller and goes with it. Only one
// opened by itself is closed here, which also covers a device that gained its Pad later and holds
// both.
Input::~Input() {
  for (auto& d : devices_) {
    if (d.Pad != nullptr) SDL_GameControllerClose(d.Pad);
    if (d.OwnJoy) SDL_JoystickClose(d.Joy);
  }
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
      // SDL also reports touches as mouse events under this id; taking them too would count a
      // finger twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches are read as touches
      winX_ = e.motion.x;
      winY_ = e.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // The click's own position is taken, so the cursor is right even if no motion event came
      // before it.
      winX_ = e.button.x;
      winY_ = e.button.y;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouse_.Press();
      } else {
        mouse_.Release();
      }
      break;
    // Steps add up until the next tick: with the normal direction, two notches away from the user
    // and one back leave -1.
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL counts away from the user as positive, unless the system flips it.
      pendingWheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? e.wheel.y : -e.wheel.y;
      break;
    case SDL_FINGERDOWN:
      // Kept as a fraction of the window until BeginTick, which has the window's size.
      pendingTouches_.push_back({e.tfinger.x, e.tfinger.y});
      break;
    case SDL_JOYDEVICEADDED:
      // In the two "added" events `which` is a device index, but in the "removed" ones it is an
      // instance ID, hence the different parameters of AddDevice and RemoveDevice.
      AddDevice(e.jdevice.which);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      AddDevice(e.cdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      RemoveDevice(e.jdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveDevice(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (Device* d = Find(e.cbutton.which); d && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        d->PadPressed[e.cbutton.button] = true;
      }
      break;
    case SDL_JOYBUTTONDOWN:
      // The latches were sized when the device was opened, so a number beyond them, or an event
      // from a device not in the list, is dropped.
      if (Device* d = Find(e.jbutton.which); d && e.jbutton.button < d->Pressed.size()) {
        d->Pressed[e.jbutton.button] = true;
      }
      break;
    case SDL_JOYAXISMOTION:
      if (Device* d = Find(e.jaxis.which); d && e.jaxis.axis < d->Peak.size()) {
        int16_t& peak = d->Peak[e.jaxis.axis];
        // Compares distance from the centre and keeps the sign: 9000, -20000, 5000 leaves -20000.
        if (std::abs(int{e.jaxis.value}) > std::abs(int{peak})) peak = e.jaxis.value;
      }
      break;
    case SDL_JOYHATMOTION:
      // Directions are collected bit by bit, so a hat that went up and then right between ticks
      // shows both.
      if (Device* d = Find(e.jhat.which); d && e.jhat.hat < d->HatsSeen.size()) d->HatsSeen[e.jhat.hat] |= e.jhat.value;
      break;
    default:
      break;
  }
}

// The pointer goes into devices_, so it must not be kept across AddDevice or RemoveDevice, which
// may move the elements.
Input::Device* Input::Find(SDL_JoystickID id) {
  for (auto& d : devices_) {
    if (d.ID == id) return &d;
  }
  return nullptr;
}

void Input::AddDevice(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0) return;
  if (Device* have = Find(id)) {
    // Known already; a mapping may have come since.
    if (have->Pad == nullptr && SDL_IsGameController(deviceIndex)) {
      have->Pad = SDL_GameControllerOpen(deviceIndex);
      ListDevices();
    }
    return;
  }
  Device d;
  if (SDL_IsGameController(deviceIndex)) {
    d.Pad = SDL_GameControllerOpen(deviceIndex);
    if (d.Pad != nullptr) d.Joy = SDL_GameControllerGetJoystick(d.Pad);
  }
  // Reached without a mapping, and also when opening as a controller failed: the device can then
  // still serve as a plain joystick.
  if (d.Joy == nullptr) {
    d.Joy = SDL_JoystickOpen(deviceIndex);
    d.OwnJoy = true;
  }
  if (d.Joy == nullptr) return;
  d.ID = SDL_JoystickInstanceID(d.Joy);
  // SDL reports a failed count as a negative number, which becomes an empty latch here. These
  // sizes also bound the loops in BeginTick.
  d.Pressed.resize(std::max(0, SDL_JoystickNumButtons(d.Joy)));
  d.Peak.resize(std::max(0, SDL_JoystickNumAxes(d.Joy)));
  d.HatsSeen.resize(std::max(0, SDL_JoystickNumHats(d.Joy)));
  devices_.push_back(std::move(d));
  ListDevices();
}

void Input::RemoveDevice(SDL_JoystickID id) {
  auto it = std::find_if(devices_.begin(), devices_.end(), [id](const Device& d) { return d.ID == id; });
  // A controller's removal is announced twice, as joystick and as controller; the second finds
  // nothing and ends here.
  if (it == devices_.end()) return;
  if (it->Pad != nullptr) SDL_GameControllerClose(it->Pad);
  if (it->OwnJoy) SDL_JoystickClose(it->Joy);
  devices_.erase(it);
  ListDevices();
}

void Input::ListDevices() {
  joysticks_.clear();
  int pads = 0;
  for (const auto& d : devices_) {
    Joystick& j = joysticks_.emplace_back();
    // 32 hexadecimal digits and the terminating zero.
    std::array<char, 33> guid{};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(d.Joy), guid.data(), static_cast<int>(guid.size()));
    j.Guid = guid.data();
    const char* name = SDL_JoystickName(d.Joy);
    j.Name = name != nullptr ? name : "";
    j.Buttons.resize(d.Pressed.size());
    j.Axes.resize(d.Peak.size());
    j.Hats.resize(d.HatsSeen.size());
    // Controllers are numbered in connection order, skipping the others: controller, plain
    // joystick, controller gives 0, -1, 1. Removing the first moves the last to 0.
    j.Gamepad = d.Pad != nullptr ? pads++ : -1;
  }
  pads_.resize(pads);
}

void Input::BeginTick(const SurfaceFit& fit) {
  for (auto& k : keys_) k.Tick();
  mouse_.Tick();
  wheelSteps_ = pendingWheel_;
  pendingWheel_ = 0;
  // Mapped again every tick, so the cursor follows a changed fit even when the mouse rests.
  cursor_ = fit.FromWindow(winX_, winY_);

  touches_.clear();
  // FromWindow expects points: a touch at 0.5 in a window 800 points wide is passed as 400.
  for (const auto& t : pendingTouches_) touches_.push_back(fit.FromWindow(t.X * fit.WinW, t.Y * fit.WinH));
  pendingTouches_.clear();

  // One index serves both lists, which holds because ListDevices rebuilds joysticks_ in the order
  // of devices_.
  for (size_t i = 0; i < devices_.size(); i++) {
    Device& d = devices_[i];
    Joystick& j = joysticks_[i];
    for (size_t b = 0; b < d.Pressed.size(); b++) {
      // Down if it is down now or went down since the last tick, so a short tap is still seen.
      j.Buttons[b] = d.Pressed[b] || SDL_JoystickGetButton(d.Joy, static_cast<int>(b)) != 0;
      d.Pressed[b] = false;
    }
    for (size_t a = 0; a < d.Peak.size(); a++) {
      // A push past the latch that is already back still counts for this tick.
      const double now = AxisValue(SDL_JoystickGetAxis(d.Joy, static_cast<int>(a)));
      const double peak = AxisValue(d.Peak[a]);
      // With a peak of 0.9 and the stick back at 0.1 the tick sees 0.9; a peak of 0.4 is under the
      // latch and the present value counts.
      j.Axes[a] = std::abs(peak) > kAxisLatch && std::abs(peak) > std::abs(now) ? peak : now;
      d.Peak[a] = 0;
    }
    for (size_t h = 0; h < d.HatsSeen.size(); h++) {
      j.Hats[h] = static_cast<uint8_t>(SDL_JoystickGetHat(d.Joy, static_cast<int>(h)) | d.HatsSeen[h]);
      d.HatsSeen[h] = 0;
    }
    if (d.Pad == nullptr) continue;
    ControllerState s;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++) {
      s.Buttons[b] = d.PadPressed[b] || SDL_GameControllerGetButton(d.Pad, SDL_GameControllerButton(b)) != 0;
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++) {
      // Controller axes are taken as they stand now; the peaks above serve the raw joystick axes.
      s.Axes[a] = SDL_GameControllerGetAxis(d.Pad, SDL_GameControllerAxis(a));
    }
    d.PadPressed.fill(false);
    // The number is valid here because ListDevices gives one to each device with a Pad and sizes
    // pads_ to match.
    pads_[j.Gamepad] = ToStandard(s);
  }
}

}  // namespace platform::sdl
