/*
 * Recasts a controller's raw SDL state as a Gamepad in standard numbering: plain buttons go
 * through a lookup table, while the triggers and the left stick are first scaled by AxisValue.
 */
#include "platform/sdl/gamepad.h"

#include <algorithm>

namespace platform::sdl {

namespace {

struct ButtonPair {
  int Standard;
  SDL_GameControllerButton Sdl;
};

constexpr ButtonPair kButtons[] = {
    {kButtonA, SDL_CONTROLLER_BUTTON_A},
    {kButtonB, SDL_CONTROLLER_BUTTON_B},
    {kButtonX, SDL_CONTROLLER_BUTTON_X},
    {kButtonY, SDL_CONTROLLER_BUTTON_Y},
    {kShoulderLeft, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {kShoulderRight, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {kSelect, SDL_CONTROLLER_BUTTON_BACK},
    {kStart, SDL_CONTROLLER_BUTTON_START},
    {kStickLeft, SDL_CONTROLLER_BUTTON_LEFTSTICK},
    {kStickRight, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {kDpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {kDpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {kDpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {kDpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {kHome, SDL_CONTROLLER_BUTTON_GUIDE},
};

}  // namespace

// Dividing by 32767 makes full positive travel exactly 1; the clamp is for -32768, which would
// otherwise come out just below -1.
double AxisValue(int16_t v) { return std::clamp(v / 32767.0, -1.0, 1.0); }

Gamepad ToStandard(const ControllerState& s) {
  Gamepad g;
  g.Standard = true;
  for (const auto& b : kButtons) g.Buttons[b.Standard] = s.Buttons[b.Sdl];
  // The triggers are axes from 0 (released) to 32767 (pulled all the way).
  g.Buttons[kTriggerLeft] = AxisValue(s.Axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]) > kTriggerPressed;
  // The threshold of 30/255 falls between the raw values 3854 and 3855, so 3855 reads as pressed
  // and 3854 does not.
  g.Buttons[kTriggerRight] = AxisValue(s.Axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]) > kTriggerPressed;
  // Both SDL and the standard layout count the stick's Y downwards.
  g.Axes[0] = AxisValue(s.Axes[SDL_CONTROLLER_AXIS_LEFTX]);
  g.Axes[1] = AxisValue(s.Axes[SDL_CONTROLLER_AXIS_LEFTY]);
  return g;
}

}  // namespace platform::sdl
