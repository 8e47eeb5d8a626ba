// Every game device through SDL's virtual joysticks: one SDL maps to the
// standard layout and an arcade stick it has no mapping for, plugged in and
// out, in their raw numbering, with taps between two ticks latched.

#include <gtest/gtest.h>

#include <cctype>

#include "platform/sdl/input.h"

namespace platform::sdl {
namespace {

class VirtualDevices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }

  // Attaches a device and returns its device index.
  int Attach(SDL_JoystickType type, const char* name, int buttons, int axes, int hats) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = static_cast<Uint16>(type);
    d.nbuttons = static_cast<Uint16>(buttons);
    d.naxes = static_cast<Uint16>(axes);
    d.nhats = static_cast<Uint16>(hats);
    d.name = name;
    const int idx = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(idx, 0) << SDL_GetError();
    return idx;
  }
  static std::string GuidOf(int idx) {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(idx), text, sizeof text);
    return text;
  }
  static SDL_Joystick* Stick(int idx) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(idx)); }
  void Tick(Input& in) {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in.Handle(e);
    in.BeginTick(fit_);
  }

  SurfaceFit fit_ = SurfaceFit::Make(100, 100, 100, 100, {100, 100});
};

TEST_F(VirtualDevices, StandardAndNotListedWithTheirGuidsAndHotPlug) {
  Input in;
  Tick(in);
  EXPECT_TRUE(in.Joysticks().empty());

  const int pad =
      Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "test pad", SDL_CONTROLLER_BUTTON_MAX, SDL_CONTROLLER_AXIS_MAX, 0);
  const int arcade = Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, "test arcade stick", 8, 2, 1);
  ASSERT_FALSE(SDL_IsGameController(arcade)) << "the stick must have no standard mapping";
  const std::string padGuid = GuidOf(pad), arcadeGuid = GuidOf(arcade);
  Tick(in);
  ASSERT_EQ(in.Joysticks().size(), 2u);
  ASSERT_EQ(in.Gamepads().size(), 1u);
  const Joystick& p = in.Joysticks()[0];
  const Joystick& a = in.Joysticks()[1];
  EXPECT_EQ(p.Guid, padGuid);
  EXPECT_EQ(a.Guid, arcadeGuid);
  EXPECT_NE(p.Guid, a.Guid);
  for (char c : a.Guid) EXPECT_TRUE(std::isxdigit(c) && !std::isupper(c)) << a.Guid;
  EXPECT_EQ(a.Guid.size(), 32u);
  EXPECT_EQ(p.Name, "test pad");
  EXPECT_EQ(a.Name, "test arcade stick");
  EXPECT_EQ(p.Gamepad, 0);
  EXPECT_EQ(a.Gamepad, -1);
  EXPECT_EQ(a.Buttons.size(), 8u);
  EXPECT_EQ(a.Axes.size(), 2u);
  EXPECT_EQ(a.Hats.size(), 1u);

  // The stick's state in its own numbering.
  SDL_Joystick* j = Stick(arcade);
  SDL_JoystickSetVirtualButton(j, 3, 1);
  SDL_JoystickSetVirtualAxis(j, 1, -32768);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFTUP);
  Tick(in);
  EXPECT_TRUE(in.Joysticks()[1].Buttons[3]);
  EXPECT_FALSE(in.Joysticks()[1].Buttons[2]);
  EXPECT_EQ(in.Joysticks()[1].Axes[1], -1.0);
  EXPECT_EQ(in.Joysticks()[1].Hats[0], kHatLeft | kHatUp);

  // Taps between two ticks show for one: a button, an axis flicked out and
  // back, a hat.
  SDL_JoystickSetVirtualButton(j, 3, 0);
  SDL_JoystickSetVirtualAxis(j, 1, 0);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
  Tick(in);
  SDL_JoystickSetVirtualButton(j, 5, 1);
  SDL_JoystickSetVirtualAxis(j, 0, 30000);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_DOWN);
  SDL_GameControllerUpdate();
  SDL_JoystickSetVirtualButton(j, 5, 0);
  SDL_JoystickSetVirtualAxis(j, 0, 0);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_CENTERED);
  Tick(in);
  EXPECT_TRUE(in.Joysticks()[1].Buttons[5]);
  EXPECT_GT(in.Joysticks()[1].Axes[0], 0.9);
  EXPECT_EQ(in.Joysticks()[1].Hats[0], kHatDown);
  Tick(in);
  EXPECT_FALSE(in.Joysticks()[1].Buttons[5]);
  EXPECT_EQ(in.Joysticks()[1].Axes[0], 0.0);
  EXPECT_EQ(in.Joysticks()[1].Hats[0], 0);

  // The pad's raw buttons and its standard reading, home included.
  SDL_JoystickSetVirtualButton(Stick(pad), SDL_CONTROLLER_BUTTON_GUIDE, 1);
  Tick(in);
  EXPECT_TRUE(in.Gamepads()[0].Buttons[kHome]);
  EXPECT_TRUE(in.Joysticks()[0].Buttons[SDL_CONTROLLER_BUTTON_GUIDE]);

  // Unplugged: the pad goes from both lists, the stick stays.
  SDL_JoystickDetachVirtual(pad);
  Tick(in);
  ASSERT_EQ(in.Joysticks().size(), 1u);
  EXPECT_TRUE(in.Gamepads().empty());
  EXPECT_EQ(in.Joysticks()[0].Guid, arcadeGuid);
  EXPECT_EQ(in.Joysticks()[0].Gamepad, -1);
  SDL_JoystickDetachVirtual(0);
  Tick(in);
  EXPECT_TRUE(in.Joysticks().empty());

  // Plugged in again, it is listed again.
  Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, "test arcade stick", 8, 2, 1);
  Tick(in);
  ASSERT_EQ(in.Joysticks().size(), 1u);
  EXPECT_EQ(in.Joysticks()[0].Guid, arcadeGuid);
}

}  // namespace
}  // namespace platform::sdl
