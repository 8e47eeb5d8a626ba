#include "platform/sdl/gamepad.h"

#include <gtest/gtest.h>

#include "platform/sdl/input.h"

namespace platform::sdl {
namespace {

TEST(ToStandard, ButtonsInTheStandardNumbering) {
  const std::pair<SDL_GameControllerButton, int> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, 0},
      {SDL_CONTROLLER_BUTTON_B, 1},
      {SDL_CONTROLLER_BUTTON_X, 2},
      {SDL_CONTROLLER_BUTTON_Y, 3},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
      {SDL_CONTROLLER_BUTTON_BACK, 8},
      {SDL_CONTROLLER_BUTTON_START, 9},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 12},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 13},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 14},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15},
      {SDL_CONTROLLER_BUTTON_GUIDE, 16},
      {SDL_CONTROLLER_BUTTON_MISC1, -1},
      {SDL_CONTROLLER_BUTTON_PADDLE1, -1},
  };
  for (auto [sdl, standard] : cases) {
    ControllerState s;
    s.Buttons[sdl] = true;
    Gamepad g = ToStandard(s);
    EXPECT_TRUE(g.Standard);
    for (int b = 0; b < kStandardButtons; b++) EXPECT_EQ(g.Buttons[b], b == standard) << "SDL " << sdl << " -> " << b;
  }
}

TEST(ToStandard, TriggersAreButtons6And7AndSticksAreAxes0And1) {
  ControllerState s;
  s.Axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = 3800;  // under 30/255 of the travel
  s.Axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = 4000;
  s.Axes[SDL_CONTROLLER_AXIS_LEFTX] = -32768;
  s.Axes[SDL_CONTROLLER_AXIS_LEFTY] = 16384;
  s.Axes[SDL_CONTROLLER_AXIS_RIGHTX] = 32767;  // the right stick is not read
  Gamepad g = ToStandard(s);
  EXPECT_FALSE(g.Buttons[kTriggerLeft]);
  EXPECT_TRUE(g.Buttons[kTriggerRight]);
  EXPECT_EQ(g.Axes[0], -1.0);  // SDL's extra negative step is clamped
  EXPECT_NEAR(g.Axes[1], 0.5, 0.0001);
  EXPECT_EQ(AxisValue(32767), 1.0);
  EXPECT_EQ(AxisValue(0), 0.0);
  EXPECT_GT(AxisValue(16400), 0.5);  // just past the cabinet's threshold
}

// A pad plugged in and out through SDL's virtual joysticks, which SDL maps
// like any known controller.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  int Attach() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = 15;
    d.name = "test pad";
    int idx = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(idx, 0) << SDL_GetError();
    return idx;
  }
  // The joystick of the pad at device index idx, to move its controls.
  SDL_Joystick* Stick(int idx) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(idx)); }
  void Pump(Input& in) {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.Handle(e);
  }

  SurfaceFit fit_ = SurfaceFit::Make(100, 100, 100, 100, {100, 100});
};

TEST_F(VirtualPad, HotPlugAndState) {
  Input in;
  Pump(in);
  in.BeginTick(fit_);
  EXPECT_TRUE(in.Gamepads().empty());

  int idx = Attach();
  Pump(in);
  in.BeginTick(fit_);
  ASSERT_EQ(in.Gamepads().size(), 1u);
  EXPECT_TRUE(in.Gamepads()[0].Standard);
  EXPECT_FALSE(in.Gamepads()[0].Buttons[kStart]);

  SDL_Joystick* j = Stick(idx);
  ASSERT_NE(j, nullptr);
  // The virtual pad's buttons follow SDL's own order (a, b, x, y, back, guide, start, ...).
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  Pump(in);
  in.BeginTick(fit_);
  ASSERT_EQ(in.Gamepads().size(), 1u);
  EXPECT_TRUE(in.Gamepads()[0].Buttons[kStart]);
  EXPECT_TRUE(in.Gamepads()[0].Buttons[kTriggerLeft]);
  EXPECT_EQ(in.Gamepads()[0].Axes[0], -1.0);

  // A tap of A that begins and ends between two ticks still shows for one.
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_GameControllerUpdate();
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
  Pump(in);
  in.BeginTick(fit_);
  EXPECT_TRUE(in.Gamepads()[0].Buttons[kButtonA]);
  in.BeginTick(fit_);
  EXPECT_FALSE(in.Gamepads()[0].Buttons[kButtonA]);

  // A second pad comes after the first; unplugging the first leaves it.
  int idx2 = Attach();
  Pump(in);
  in.BeginTick(fit_);
  ASSERT_EQ(in.Gamepads().size(), 2u);
  EXPECT_TRUE(in.Gamepads()[0].Buttons[kStart]);
  EXPECT_FALSE(in.Gamepads()[1].Buttons[kStart]);

  SDL_JoystickDetachVirtual(idx);
  Pump(in);
  in.BeginTick(fit_);
  ASSERT_EQ(in.Gamepads().size(), 1u);
  EXPECT_FALSE(in.Gamepads()[0].Buttons[kStart]);
  SDL_JoystickDetachVirtual(idx2 - 1);  // indices shift down when one goes
  Pump(in);
  in.BeginTick(fit_);
  EXPECT_TRUE(in.Gamepads().empty());
}

}  // namespace
}  // namespace platform::sdl
