// The per-tick reading of the bindings and the learning of the next input, on
// the fake platform's scripted keys and devices.

#include "controls/reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/fake/input.h"

namespace controls {
namespace {

using platform::Key;

// Two device models that the tests give bindings of their own, matched to the scripted joysticks
// by GUID.
const std::string kStick = "03000000c82d00000090000011010000";
const std::string kOther = "0300000079000000060000000b010000";

JoyInput Button(int n) { return {JoyKind::kButton, n, 0}; }

// Fire has both Space and Z by default. Presses are found per key and not per action: Z going down
// in tick 1 is a new press although Space already holds Fire. Z going up in tick 2 changes
// nothing, as Space is still down.
TEST(ActionReader, KeysHeldAndPressed) {
  platform::fake::Input in;
  in.HoldKey(Key::kSpace, 0, 2);
  in.HoldKey(Key::kZ, 1, 1);
  Bindings b;
  ActionReader r;
  const bool wantHeld[] = {true, true, true, false};
  const bool wantPressed[] = {true, true, false, false};  // Z went down in tick 1 while Space was held
  for (int t = 0; t < 4; t++) {
    // Next comes before Poll, so the first pass reads tick 0 of the script. The ranges given to
    // the Hold calls include both ends.
    in.Next();
    r.Poll(in, b);
    EXPECT_EQ(r.Held(Action::kFire), wantHeld[t]) << "tick " << t;
    EXPECT_EQ(r.Pressed(Action::kFire), wantPressed[t]) << "tick " << t;
    EXPECT_FALSE(r.Held(Action::kBomb));
    // The press came from the keyboard, and DevicePressed tells the two sources apart.
    EXPECT_FALSE(r.DevicePressed(Action::kFire));
  }
}

TEST(ActionReader, DevicesThroughTheirOwnBindings) {
  struct Case {
    const char* Name;
    JoyInput Bound;
    // -1 leaves the button or axis alone, and a Hat of 0 does the same for the hat.
    int Button = -1;  // held in ticks 1 and 2
    int Axis = -1;
    double Value = 0;
    uint8_t Hat = 0;
    bool Want;
  };
  // An axis counts as held when it is strictly more than half-way in the bound direction, so 0.5
  // is not enough and 0.51 is. A hat needs its bound bit among those set, so Up is held on the
  // up-right diagonal. Button 40 on a stick with 12 buttons must read as not held.
  const Case cases[] = {
      {"a button", Button(3), 3, -1, 0, 0, true},
      {"another button", Button(3), 2, -1, 0, 0, false},
      {"an axis at exactly half-way", {JoyKind::kAxis, 1, 1}, -1, 1, 0.5, 0, false},
      {"an axis past half-way", {JoyKind::kAxis, 1, 1}, -1, 1, 0.51, 0, true},
      {"an axis the other way", {JoyKind::kAxis, 1, -1}, -1, 1, 0.9, 0, false},
      {"an axis negative", {JoyKind::kAxis, 0, -1}, -1, 0, -0.51, 0, true},
      {"a hat", {JoyKind::kHat, 0, platform::kHatLeft}, -1, -1, 0, platform::kHatLeft, true},
      {"a hat's diagonal",
       {JoyKind::kHat, 0, platform::kHatUp},
       -1,
       -1,
       0,
       platform::kHatUp | platform::kHatRight,
       true},
      {"another hat direction", {JoyKind::kHat, 0, platform::kHatUp}, -1, -1, 0, platform::kHatDown, false},
      {"an input the device lacks", Button(40), -1, -1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::fake::Input in;
    const int j = in.AddJoystick(kStick, "Arcade Stick", 12, 2, 1);
    if (c.Button >= 0) in.HoldJoyButton(j, c.Button, 1, 2);
    if (c.Axis >= 0) in.SetJoyAxis(j, c.Axis, c.Value, 1, 2);
    if (c.Hat != 0) in.SetHat(j, 0, c.Hat, 1, 2);
    Bindings b;
    // The default keys stay bound, but none is held, so whatever Fire does comes from the device.
    b.DeviceOrAdd(kStick).Inputs[int(Action::kFire)] = c.Bound;
    ActionReader r;
    const bool held[] = {false, c.Want, c.Want, false};
    // The input stays down for two ticks but is pressed only in the first of them.
    const bool pressed[] = {false, c.Want, false, false};
    for (int t = 0; t < 4; t++) {
      in.Next();
      r.Poll(in, b);
      EXPECT_EQ(r.Held(Action::kFire), held[t]) << "tick " << t;
      EXPECT_EQ(r.Pressed(Action::kFire), pressed[t]) << "tick " << t;
      EXPECT_EQ(r.DevicePressed(Action::kFire), pressed[t]) << "tick " << t;
    }
  }
}

// A gamepad can also appear as a joystick, tied to it by the last argument of AddJoystick. Once
// that joystick's GUID has bindings, the pad is read through them and leaves StandardPads, so one
// button cannot act twice.
TEST(ActionReader, EachDeviceModelHasItsOwnAndOnlyPadsWithoutAreStandard) {
  platform::fake::Input in;
  const int pad0 = in.AddGamepad(true);
  const int pad1 = in.AddGamepad(true);
  const int stick = in.AddJoystick(kStick, "Arcade Stick", 8, 2, 1);
  in.AddJoystick(kOther, "Pad with bindings", 15, 6, 1, pad0);
  in.AddJoystick("030000005e0400008e02000014010000", "Pad without", 15, 6, 1, pad1);
  in.HoldJoyButton(stick, 5, 0, 0);  // Fire on the stick
  // Index 1 is the second joystick added, the pad with bindings.
  in.HoldJoyButton(1, 0, 1, 1);      // Fire on the pad with bindings
  in.HoldJoyButton(stick, 0, 2, 2);  // the pad's Fire button on the stick: nothing
  in.HoldButton(pad0, platform::kButtonA, 3, 3);
  in.HoldButton(pad1, platform::kButtonA, 3, 3);
  Bindings b;
  b.DeviceOrAdd(kStick).Inputs[int(Action::kFire)] = Button(5);
  b.DeviceOrAdd(kOther).Inputs[int(Action::kFire)] = Button(0);
  ActionReader r;
  // In tick 3 both pads hold A, yet Fire is not held: the reader hands a standard pad's buttons on
  // in StandardPads and does not turn them into actions itself.
  const bool fire[] = {true, true, false, false};
  for (int t = 0; t < 4; t++) {
    in.Next();
    r.Poll(in, b);
    EXPECT_EQ(r.Held(Action::kFire), fire[t]) << "tick " << t;
    ASSERT_EQ(r.StandardPads().size(), 1u) << "the pad with bindings of its own is left out";
    EXPECT_EQ(r.StandardPads()[0].Buttons[platform::kButtonA], t == 3);
  }
}

// F1 and a standard pad's home button open the options screen whatever is
// bound; every case holds its input in ticks 1 and 2.
TEST(ActionReader, OptionsKeepsItsFixedInputs) {
  struct Case {
    const char* Name;
    // Runs before the first tick, to script the input and change the default bindings.
    std::function<void(platform::fake::Input&, Bindings&)> Setup;
    bool Options = true;  // Options held, pressed in tick 1
    bool Home = false;    // HomePressed in tick 1
  };
  const Case cases[] = {
      {"F1 with Options unbound",
       [](auto& in, auto& b) {
         b.KeysOf(Action::kOptions) = {};
         in.HoldKey(Key::kF1, 1, 2);
       }},
      {"F1 beside a key of Options' own",
       [](auto& in, auto& b) {
         // Emptied first, which removes the default F1, so that F1 can work here only as a fixed
         // input.
         b.KeysOf(Action::kOptions) = {};
         b.KeysOf(Action::kOptions).Add(Key::kO);
         in.HoldKey(Key::kF1, 1, 2);
       }},
      {"the key of Options' own",
       [](auto& in, auto& b) {
         b.KeysOf(Action::kOptions).Add(Key::kO);
         in.HoldKey(Key::kO, 1, 2);
       }},
      {"home on a standard pad", [](auto& in, auto&) { in.HoldButton(0, platform::kHome, 1, 2); }, true, true},
      {"home on a standard pad with bindings of its own",
       [](auto& in, auto& b) {
         // Bindings of its own take this pad out of StandardPads, but its home button must still
         // open the options screen.
         const int pad = in.AddGamepad(true);
         in.AddJoystick(kOther, "Pad with bindings", 15, 6, 1, pad);
         b.DeviceOrAdd(kOther).Inputs[int(Action::kFire)] = Button(0);
         in.HoldButton(pad, platform::kHome, 1, 2);
       },
       true, true},
      {"home on a pad without the standard layout",
       [](auto& in, auto&) {
         // Without the standard layout there is no telling which button is home, so its number
         // must not be trusted.
         const int pad = in.AddGamepad(false);
         in.HoldButton(pad, platform::kHome, 1, 2);
       },
       false},
      {"another command's key", [](auto& in, auto&) { in.HoldKey(Key::kF10, 1, 2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::fake::Input in;
    Bindings b;
    c.Setup(in, b);
    ActionReader r;
    for (int t = 0; t < 4; t++) {
      in.Next();
      r.Poll(in, b);
      // Home counts as Options being held and pressed like a key does. HomePressed is set beside
      // it for the pad's button and stays false for F1.
      EXPECT_EQ(r.Held(Action::kOptions), c.Options && (t == 1 || t == 2)) << "tick " << t;
      EXPECT_EQ(r.Pressed(Action::kOptions), c.Options && t == 1) << "tick " << t;
      EXPECT_EQ(r.HomePressed(), c.Home && t == 1) << "tick " << t;
    }
  }
}

TEST(InputLearner, TheFirstKeyOrInputThatBecomesActive) {
  platform::fake::Input in;
  const int j = in.AddJoystick(kStick, "Arcade Stick", 4, 2, 1);
  // Something must go from inactive to active to be learned. Otherwise a stuck or still-held
  // button would be taken at once.
  in.HoldJoyButton(j, 1, 0, 3);  // held from the start: not new in tick 0
  // Q, A and button 2 all become active in tick 1. A wins: keys go before devices, and among keys
  // their own order decides, not the order of these calls.
  in.HoldKey(Key::kQ, 1, 2);
  in.HoldKey(Key::kA, 1, 1);
  in.HoldJoyButton(j, 2, 1, 1);
  in.SetJoyAxis(j, 1, 0.5, 2, 2);
  // The same axis rested at exactly half-way in tick 2, so passing it in tick 3 is new. In tick 4
  // it is merely held, which leaves the hat to be learned.
  in.SetJoyAxis(j, 1, -0.8, 3, 4);
  in.SetHat(j, 0, platform::kHatDown, 4, 4);
  in.HoldJoyButton(j, 3, 5, 5);

  InputLearner c;
  struct Want {
    std::optional<platform::Key> Key;
    std::optional<JoyInput> Joy;
  };
  // An empty entry also means that the previous result is gone: Latest covers the last Poll alone,
  // so tick 2 does not repeat the A of tick 1.
  const Want want[] = {
      {},                                                    // tick 0: the held button was there before
      {Key::kA, {}},                                         // keys first, in their order
      {},                                                    // the axis at half-way is not past it
      {{}, JoyInput{JoyKind::kAxis, 1, -1}},                 //
      {{}, JoyInput{JoyKind::kHat, 0, platform::kHatDown}},  // the axis still held is not new
      {{}, Button(3)},
      {},
  };
  for (int t = 0; t < int(std::size(want)); t++) {
    in.Next();
    c.Poll(in);
    SCOPED_TRACE(::testing::Message() << "tick " << t);
    // Skips the rest of the tick, where Latest is dereferenced.
    if (!want[t].Key && !want[t].Joy) {
      EXPECT_FALSE(c.Latest().has_value());
      continue;
    }
    ASSERT_TRUE(c.Latest().has_value());
    // Both are compared every time, so a learned key must carry no joystick input and the other
    // way round.
    EXPECT_EQ(c.Latest()->Key, want[t].Key);
    EXPECT_EQ(c.Latest()->Joy, want[t].Joy);
    if (want[t].Joy) {
      EXPECT_EQ(c.Latest()->Guid, kStick);
      EXPECT_EQ(c.Latest()->Name, "Arcade Stick");
    }
  }
}

}  // namespace
}  // namespace controls
