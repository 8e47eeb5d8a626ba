// The whole way from an arcade stick without a standard mapping (an SDL
// virtual joystick) through the SDL platform's input into a Cabinet on the
// fake window and sound: a button bound to Fire for its GUID fires.

#include <gtest/gtest.h>

#include "harness.h"
#include "platform/sdl/input.h"

namespace cabinet::testing {
namespace {

TEST(SdlDevices, ABoundButtonOnANonStandardStickReachesTheBoard) {
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_ARCADE_STICK;
  d.nbuttons = 8;
  d.naxes = 2;
  d.nhats = 1;
  d.name = "test arcade stick";
  const int idx = SDL_JoystickAttachVirtualEx(&d);
  ASSERT_GE(idx, 0) << SDL_GetError();
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(idx), guid, sizeof guid);

  Rig rig;
  Settings s;
  auto& inputs = s.Bindings.DeviceOrAdd(guid).Inputs;
  inputs[int(controls::Action::kFire)] = controls::JoyInput{controls::JoyKind::kButton, 2, 0};
  inputs[int(controls::Action::kLeft)] = controls::JoyInput{controls::JoyKind::kAxis, 0, -1};
  rig.Store(s);
  {
    platform::sdl::Input in;
    auto built = Cabinet::Create({.ZipPaths = {rig.Zip}, .ConfigDir = rig.Config},
                                 {in, rig.Platform.Window, rig.Platform.Audio, rig.Platform.Pacing});
    ASSERT_TRUE(built.has_value()) << built.error().Message;
    std::unique_ptr<Cabinet> c = std::move(*built);
    const platform::sdl::SurfaceFit fit = platform::sdl::SurfaceFit::Make(1152, 648, 1152, 648, {1152, 648});
    auto tick = [&] {
      SDL_GameControllerUpdate();
      SDL_Event e;
      while (SDL_PollEvent(&e)) in.Handle(e);
      in.BeginTick(fit);
      ASSERT_EQ(rig.Platform.Tick(*c), platform::Step::kContinue);
    };
    tick();
    EXPECT_EQ(c->Board().In0, 0xFF);
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(idx));
    SDL_JoystickSetVirtualButton(j, 2, 1);
    SDL_JoystickSetVirtualAxis(j, 0, -32768);
    tick();
    EXPECT_EQ(c->Board().In0, 0xFF & ~(1 << 3) & ~(1 << 5));
    SDL_JoystickSetVirtualButton(j, 2, 0);
    SDL_JoystickSetVirtualAxis(j, 0, 0);
    SDL_JoystickSetVirtualButton(j, 0, 1);  // not bound
    tick();
    EXPECT_EQ(c->Board().In0, 0xFF);
    c->Close();
  }
  SDL_Quit();
}

}  // namespace
}  // namespace cabinet::testing
