// The controls and commands read through the bindings: remapped keys into
// the board's input bytes and the commands, devices with bindings of their
// own beside the standard pads, and bindings changed while running.

#include "controls/bindings.h"

#include <gtest/gtest.h>

#include <functional>

#include "cabinet/pad_tracker.h"
#include "harness.h"

namespace cabinet::testing {
namespace {

using controls::Action;
using controls::JoyInput;
using controls::JoyKind;
using platform::Key;

// Custom bindings are fed to a cabinet run tick by tick, and the result is read back from the
// board's three input bytes, the view state, the stored settings or the input learner. Bindings
// reach the cabinet either through settings stored before Build or through SetBindings once it
// runs. Key presses and device states are scheduled by tick number beforehand, and RunThrough then
// steps to the tick where a check is due. The input bytes are active low, so all ones means
// nothing is pressed. PadTracker is also polled on its own, without a cabinet.
constexpr std::array<uint8_t, 3> kNone{0xFF, 0xFF, 0xFF};

// The order In0, In1, In2 gives the byte index used in the pairs handed to Low.
std::array<uint8_t, 3> Bytes(const Rig& rig) { return {rig.Board().In0, rig.Board().In1, rig.Board().In2}; }

// kNone with the given (byte, bit) pairs low.
std::array<uint8_t, 3> Low(std::initializer_list<std::pair<int, int>> bits) {
  // Starts from all released and clears one bit per pair, so pairs on the same byte add up: {0, 5}
  // and {0, 3} turn 0xFF into 0xDF and then 0xD7.
  std::array<uint8_t, 3> b = kNone;
  for (auto [byte, bit] : bits) b[byte] &= static_cast<uint8_t>(~(1 << bit));
  return b;
}

void Bind(controls::Bindings& b, Action a, std::initializer_list<Key> keys) {
  // Emptying the list first makes this a replacement, not an addition: the default keys are gone,
  // and an empty list leaves the action with no key at all.
  b.KeysOf(a) = {};
  for (Key k : keys) b.KeysOf(a).Add(k);
}

JoyInput Button(int n) { return {JoyKind::kButton, n, 0}; }

TEST(PadTracker, HomeIsAnEdge) {
  PadTracker t;
  platform::Gamepad g{.Standard = true};
  g.Buttons[platform::kHome] = true;
  EXPECT_TRUE(t.Poll({&g, 1}).Options);
  // The same tracker must see both polls, since the edge comes from comparing with the state it
  // kept from the one before.
  EXPECT_FALSE(t.Poll({&g, 1}).Options) << "held: once";
  g.Buttons[platform::kHome] = false;
  EXPECT_FALSE(t.Poll({&g, 1}).Options);
}

TEST(CabinetBindings, RemappedKeysThroughTheCabinet) {
  struct Case {
    const char* Name;
    std::function<void(controls::Bindings&)> Bindings;
    Key Held;  // in tick 2
    std::array<uint8_t, 3> Want;
    // Cases that name no view or pause state still check these defaults, so a key that set off a
    // command by mistake would fail them.
    Orientation View = Orientation::kLandscape;
    bool Paused = false;
  };
  const Case cases[] = {
      {"a remapped key sets the port bit", [](auto& b) { Bind(b, Action::kFire, {Key::kA}); }, Key::kA, Low({{0, 3}})},
      {"the replaced default no longer does", [](auto& b) { Bind(b, Action::kFire, {Key::kA}); }, Key::kZ, kNone},
      {"the first of two keys on one control",
       [](auto& b) {
         Bind(b, Action::kBomb, {Key::kQ, Key::kW});
       },
       Key::kQ, Low({{0, 1}})},
      {"the second of two keys on one control",
       [](auto& b) {
         Bind(b, Action::kBomb, {Key::kQ, Key::kW});
       },
       Key::kW, Low({{0, 1}})},
      {"a key on two controls",
       [](auto& b) {
         // The arrow stays bound to Left beside A, while Fire has A alone. Holding A must clear
         // bits 5 and 3 of In0 together, giving 0xD7.
         Bind(b, Action::kLeft, {Key::kArrowLeft, Key::kA});
         Bind(b, Action::kFire, {Key::kA});
       },
       Key::kA, Low({{0, 5}, {0, 3}})},
      {"a key on a control and a command",
       [](auto& b) {
         // The control and the command both act in the same tick: bit 3 goes low and the view
         // turns to portrait.
         Bind(b, Action::kFire, {Key::kV});
         Bind(b, Action::kView, {Key::kV});
       },
       Key::kV, Low({{0, 3}}), Orientation::kPortrait},
      {"a key of the keypad", [](auto& b) { Bind(b, Action::kStart2, {Key::kNumpad2}); }, Key::kNumpad2, Low({{1, 6}})},
      {"a remapped command", [](auto& b) { Bind(b, Action::kPause, {Key::kEnter}); }, Key::kEnter, kNone,
       Orientation::kLandscape, true},
      {"its old key does nothing", [](auto& b) { Bind(b, Action::kPause, {Key::kEnter}); }, Key::kF10, kNone},
      {"an unbound control", [](auto& b) { Bind(b, Action::kStart1, {}); }, Key::kDigit1, kNone},
      {"a key taken from one control for another",
       [](auto& b) {
         // Start 2 is bit 6, as the keypad case shows, and Start 1 is bit 7. In1 must therefore
         // read 0x7F: Digit2 presses its new control and no longer the old one.
         Bind(b, Action::kStart1, {Key::kDigit2});
         Bind(b, Action::kStart2, {Key::kDigit1});
       },
       Key::kDigit2, Low({{1, 7}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    Settings s;
    c.Bindings(s.Bindings);
    rig.Store(s);
    // Held in tick 2 only, so that tick 1 can show every bit released and the change be put down
    // to this key.
    rig.Platform.Input.HoldKey(c.Held, 2, 2);
    rig.Build();
    rig.RunThrough(1);
    EXPECT_EQ(Bytes(rig), kNone);
    rig.RunThrough(2);
    EXPECT_EQ(Bytes(rig), c.Want);
    EXPECT_EQ(rig.View().View, c.View);
    EXPECT_EQ(rig.View().Paused, c.Paused);
  }
}

TEST(CabinetBindings, CoinPulseFromARemappedKey) {
  Rig rig;
  Settings s;
  Bind(s.Bindings, Action::kCoin, {Key::kC});
  rig.Store(s);
  // Digit5 is no longer in the coin's list, so holding it in tick 1 must start no pulse.
  rig.Platform.Input.HoldKey(Key::kDigit5, 1, 1);
  rig.Platform.Input.HoldKey(Key::kC, 3, 10);
  rig.Build();
  rig.RunThrough(1);
  EXPECT_EQ(rig.View().CoinTicks, 0);
  rig.RunThrough(3);
  EXPECT_EQ(rig.Board().In0 & 0x80, 0);
  rig.RunThrough(10);
  // The key is still down in tick 10, yet bit 7 is high again: the pulse ends by itself and
  // holding starts no second one.
  EXPECT_EQ(rig.Board().In0 & 0x80, 0x80) << "a held key coins once";
}

TEST(CabinetBindings, DevicesWithBindingsOfTheirOwn) {
  const std::string stickA = "03000000c82d00000090000011010000";
  const std::string stickB = "03000000c82d00000051060000010000";
  const std::string padOwn = "030000005e0400008e02000014010000";
  Rig rig;
  Settings s;
  s.Bindings.DeviceOrAdd(stickA).Inputs[int(Action::kFire)] = Button(0);
  s.Bindings.DeviceOrAdd(stickA).Inputs[int(Action::kLeft)] = JoyInput{JoyKind::kAxis, 0, -1};
  s.Bindings.DeviceOrAdd(stickB).Inputs[int(Action::kFire)] = Button(5);
  s.Bindings.DeviceOrAdd(stickB).Inputs[int(Action::kUp)] = JoyInput{JoyKind::kHat, 0, platform::kHatUp};
  s.Bindings.DeviceOrAdd(padOwn).Inputs[int(Action::kBomb)] = Button(1);
  rig.Store(s);
  auto& in = rig.Platform.Input;
  const int pad0 = in.AddGamepad(true);
  const int pad1 = in.AddGamepad(true);
  const int a = in.AddJoystick(stickA, "Stick A", 8, 2, 0);
  const int b = in.AddJoystick(stickB, "Stick B", 8, 0, 1);
  // The last argument ties this joystick to standard pad pad0, making them one device. Its own
  // bindings then replace the standard reading of pad0, while pad1, whose joystick has none, keeps
  // it.
  const int own = in.AddJoystick(padOwn, "Pad with bindings", 15, 6, 1, pad0);
  in.AddJoystick("03000000790000000600000010010000", "Pad without", 15, 6, 1, pad1);
  struct Step {
    const char* Name;
    std::function<void(int t)> Script;
    std::array<uint8_t, 3> Want;
  };
  const Step steps[] = {
      {"A's Fire", [&](int t) { in.HoldJoyButton(a, 0, t, t); }, Low({{0, 3}})},
      {"B's button 0 is not its Fire", [&](int t) { in.HoldJoyButton(b, 0, t, t); }, kNone},
      {"B's Fire", [&](int t) { in.HoldJoyButton(b, 5, t, t); }, Low({{0, 3}})},
      {"A's stick at exactly half-way", [&](int t) { in.SetJoyAxis(a, 0, -0.5, t, t); }, kNone},
      {"A's stick past half-way", [&](int t) { in.SetJoyAxis(a, 0, -0.51, t, t); }, Low({{0, 5}})},
      {"B's hat up and left", [&](int t) { in.SetHat(b, 0, platform::kHatUp | platform::kHatLeft, t, t); },
       Low({{2, 4}})},
      {"the pad with bindings: its A is not read the standard way",
       [&](int t) { in.HoldButton(pad0, platform::kButtonA, t, t); }, kNone},
      {"the pad with bindings: its own Bomb", [&](int t) { in.HoldJoyButton(own, 1, t, t); }, Low({{0, 1}})},
      {"the pad without: its A as always", [&](int t) { in.HoldButton(pad1, platform::kButtonA, t, t); },
       Low({{0, 3}})},
  };
  // Step i acts in tick 2i + 1 alone, so the third step, B's Fire, falls in tick 5. All steps are
  // scheduled before the cabinet runs.
  for (size_t i = 0; i < std::size(steps); i++) steps[i].Script(static_cast<int>(2 * i + 1));
  rig.Build();
  for (size_t i = 0; i < std::size(steps); i++) {
    SCOPED_TRACE(steps[i].Name);
    rig.RunThrough(static_cast<int>(2 * i + 1));
    EXPECT_EQ(Bytes(rig), steps[i].Want);
    // The even tick between steps has no input, so a bit left low by one step shows here and not
    // as a false result in the next.
    rig.RunThrough(static_cast<int>(2 * i + 2));
    EXPECT_EQ(Bytes(rig), kNone);
  }
}

TEST(CabinetBindings, ADeviceDrivesTheDipScreenWithItsOwnBindings) {
  const std::string stick = "03000000c82d00000090000011010000";
  Rig rig;
  Settings s;
  auto& inputs = s.Bindings.DeviceOrAdd(stick).Inputs;
  inputs[int(Action::kDipScreen)] = Button(7);
  inputs[int(Action::kDown)] = JoyInput{JoyKind::kHat, 0, platform::kHatDown};
  inputs[int(Action::kBomb)] = Button(1);
  rig.Store(s);
  const int j = rig.Platform.Input.AddJoystick(stick, "Arcade Stick", 8, 0, 1);
  rig.Platform.Input.HoldJoyButton(j, 7, 1, 1);
  // Focus starts at -1, and the hat is down for ticks 3 to 5. Moving once per press ends at 0,
  // where moving on every tick would end at 2.
  rig.Platform.Input.SetHat(j, 0, platform::kHatDown, 3, 5);
  rig.Platform.Input.HoldJoyButton(j, 1, 7, 7);
  rig.Build();
  rig.RunThrough(1);
  ASSERT_TRUE(rig.View().DipOpen);
  EXPECT_EQ(rig.View().DipFocus, -1);
  rig.RunThrough(5);
  EXPECT_EQ(rig.View().DipFocus, 0) << "one step for a hat held three ticks";
  rig.RunThrough(7);
  EXPECT_FALSE(rig.View().DipOpen);
}

TEST(CabinetBindings, SetWhileRunningAppliesAtOnceAndIsSaved) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kA, 1, 1);
  rig.Platform.Input.HoldKey(Key::kZ, 2, 2);
  rig.Build();
  // Tick 0 runs with the default bindings, so the change falls between two ticks and must already
  // count in tick 1.
  rig.RunThrough(0);
  controls::Bindings b = rig.Cabinet->Bindings();
  EXPECT_EQ(b, controls::Bindings{});
  Bind(b, Action::kFire, {Key::kA});
  b.DeviceOrAdd("03000000c82d00000090000011010000").Inputs[int(Action::kFire)] = Button(2);
  rig.Cabinet->SetBindings(b);
  EXPECT_EQ(rig.Cabinet->Bindings(), b);
  // Checked before another tick runs, so SetBindings itself must have saved the settings, the
  // device's entry included.
  ASSERT_TRUE(rig.Stored().has_value());
  EXPECT_EQ(rig.Stored()->Bindings, b);
  rig.RunThrough(1);
  EXPECT_EQ(Bytes(rig), Low({{0, 3}}));
  rig.RunThrough(2);
  EXPECT_EQ(Bytes(rig), kNone);
}

TEST(CabinetBindings, TheLearnerSeesTheNextInput) {
  Rig rig;
  const int j = rig.Platform.Input.AddJoystick("03000000c82d00000090000011010000", "Arcade Stick", 4, 2, 0);
  rig.Platform.Input.HoldKey(Key::kM, 1, 1);
  rig.Platform.Input.SetJoyAxis(j, 1, 1.0, 3, 3);
  rig.Build();
  rig.RunThrough(0);
  EXPECT_FALSE(rig.Cabinet->InputLearner().Latest().has_value());
  rig.RunThrough(1);
  ASSERT_TRUE(rig.Cabinet->InputLearner().Latest().has_value());
  EXPECT_EQ(rig.Cabinet->InputLearner().Latest()->Key, Key::kM);
  rig.RunThrough(3);
  ASSERT_TRUE(rig.Cabinet->InputLearner().Latest().has_value());
  // The axis pushed to 1.0 is learned as axis 1 in the positive direction, and it takes the place
  // of the key seen in tick 1 without a reset in between.
  EXPECT_EQ(rig.Cabinet->InputLearner().Latest()->Joy, (JoyInput{JoyKind::kAxis, 1, 1}));
  EXPECT_EQ(rig.Cabinet->InputLearner().Latest()->Name, "Arcade Stick");
}

}  // namespace
}  // namespace cabinet::testing
