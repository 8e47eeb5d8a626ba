#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/input.h"

namespace platform::sdl {

// One controller's state in SDL's own numbering. SDL_GameController already
// puts every device it knows into the layout of the common console pad
// (its mapping database), which is the layout of the W3C Standard Gamepad;
// only the numbering differs.
struct ControllerState {
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> Buttons{};
  std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> Axes{};
};

// A trigger counts as a pressed button past this much of its travel, the
// threshold browsers use for the standard gamepad's analogue buttons.
inline constexpr double kTriggerPressed = 30.0 / 255.0;

// The controller in the W3C Standard Gamepad numbering: buttons 0 to 16
// (triggers as buttons 6 and 7, the guide button as 16), axes 0 and 1 for the left stick in -1..1.
Gamepad ToStandard(const ControllerState& s);

// An SDL axis value in -1..1 (SDL's range is -32768..32767).
double AxisValue(int16_t v);

}  // namespace platform::sdl
