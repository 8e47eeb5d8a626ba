// The tick is a hot path: once the cabinet is running, Update and Draw take
// nothing from the heap, in the landscape view with the panels, a toast and
// the pacing overlay, and with the DIP screen open. Counts every allocation
// of the program, so it runs on its own.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "harness.h"
#include "support/alloc_counter.h"

namespace cabinet::testing {
namespace {

using platform::Key;

uint64_t AllocationsOver(Rig& rig, int last) {
  const uint64_t before = testsupport::Allocations();
  rig.RunThrough(last);
  return testsupport::Allocations() - before;
}

TEST(CabinetAllocations, NoneInSteadyTicks) {
  Rig rig(Program::kBusy);
  rig.Platform.Audio.Keep = false;  // the fake player's capture would allocate
  rig.Platform.Input.HoldKey(Key::kZ, 20, 40);
  rig.Platform.Input.HoldButton(0, platform::kDpadLeft, 30, 50);
  rig.Platform.Input.HoldKey(Key::kF3, 25);  // a reset and its toast
  rig.Platform.Input.HoldKey(Key::kF5, 5);   // the pacing overlay, drawn on every tick
  const std::array<float, 120> intervals{};
  rig.Platform.Pacing.Reported.IntervalsMs = intervals;
  rig.Platform.Input.HoldKey(Key::kTab, 60);
  rig.Platform.Input.HoldKey(Key::kArrowRight, 70);
  rig.Platform.Input.MoveCursor(500, 300, 80);
  rig.Build(StartView::kPlus);
  rig.RunThrough(10);
  EXPECT_EQ(AllocationsOver(rig, 59), 0u) << "landscape view with the panels";
  rig.RunThrough(61);  // the DIP screen's first picture
  EXPECT_EQ(AllocationsOver(rig, 100), 0u) << "DIP screen open";
}

// Devices read through their own bindings, beside a standard pad, and the
// learner watching them all.
TEST(CabinetAllocations, NoneWithBoundDevices) {
  const std::string stick = "03000000c82d00000090000011010000";
  Rig rig(Program::kBusy);
  rig.Platform.Audio.Keep = false;
  Settings s;
  auto& inputs = s.Bindings.DeviceOrAdd(stick).Inputs;
  inputs[int(controls::Action::kFire)] = controls::JoyInput{controls::JoyKind::kButton, 1, 0};
  inputs[int(controls::Action::kLeft)] = controls::JoyInput{controls::JoyKind::kAxis, 0, -1};
  inputs[int(controls::Action::kUp)] = controls::JoyInput{controls::JoyKind::kHat, 0, platform::kHatUp};
  rig.Store(s);
  const int pad = rig.Platform.Input.AddGamepad(true);
  const int j = rig.Platform.Input.AddJoystick(stick, "Arcade Stick", 8, 2, 1);
  rig.Platform.Input.AddJoystick("030000005e0400008e02000014010000", "Pad", 15, 6, 1, pad);
  rig.Platform.Input.HoldJoyButton(j, 1, 20, 40);
  rig.Platform.Input.SetJoyAxis(j, 0, -1, 30, 50);
  rig.Platform.Input.SetHat(j, 0, platform::kHatUp, 45, 55);
  rig.Platform.Input.HoldJoyButton(j, 4, 35, 36);
  rig.Platform.Input.HoldButton(pad, platform::kButtonA, 25, 45);
  rig.Platform.Input.HoldKey(Key::kQ, 50);
  rig.Build(StartView::kPlus);
  rig.RunThrough(10);
  EXPECT_EQ(AllocationsOver(rig, 70), 0u);
}

// The machine's own controls are hot paths too: a paused tick, a frame
// advance, fast-forward and rewinding, with an input recording being made.
TEST(CabinetAllocations, NoneWhilePausedFastForwardingOrRewinding) {
  Rig rig(Program::kBusy);
  rig.Platform.Audio.Keep = false;
  rig.Platform.Input.HoldKey(Key::kF10, 20);
  rig.Platform.Input.HoldKey(Key::kK, 25);
  rig.Platform.Input.HoldKey(Key::kF10, 30);
  rig.Platform.Input.HoldKey(Key::kBackquote, 35, 45);
  rig.Platform.Input.HoldKey(Key::kBackspace, 50, 70);
  rig.Build(CabinetOptions{.View = StartView::kPlus, .RecordPath = rig.Dir.Path("run.rec")});
  rig.RunThrough(10);
  EXPECT_EQ(AllocationsOver(rig, 80), 0u);
}

// The sound steered for a real sound card, resampled for a game paced at
// 59.94 Hz, from before the player starts to well after, with fast-forward
// and a pause.
TEST(CabinetAllocations, NoneWithSteeredSound) {
#ifndef RAIDLINE_HAS_SAMPLERATE
  GTEST_SKIP() << "built without libsamplerate (Windows): the sound passes at the game's rate, unsteered";
#endif
  Rig rig(Program::kBusy);
  rig.Platform.Audio.Keep = false;
  rig.Platform.Pacing.Reported.GameHz = 59.94;
  rig.Platform.Input.HoldKey(Key::kBackquote, 40, 50);
  rig.Platform.Input.HoldKey(Key::kF10, 55);  // a pause: the queue is filled up again after it
  rig.Platform.Input.HoldKey(Key::kF10, 65);
  rig.Build(CabinetOptions{.View = StartView::kPlus, .SteerSound = true});
  rig.RunThrough(3);
  EXPECT_EQ(AllocationsOver(rig, 13), 0u) << "before the player starts";
  rig.RunThrough(15);  // the fake player sizes its buffer at its first pull
  EXPECT_EQ(AllocationsOver(rig, 80), 0u) << "steered";
  EXPECT_NE(rig.Cabinet->SoundPacing().RateAdjustPct, 0);
}

// Run-ahead's hidden frames, their snapshot and the picture drawn from them,
// in play, paused, stepped and rewinding.
TEST(CabinetAllocations, NoneWithRunAhead) {
  Rig rig(Program::kBusy);
  rig.Platform.Audio.Keep = false;
  rig.Platform.Input.HoldKey(Key::kZ, 20, 40);
  rig.Platform.Input.HoldKey(Key::kF10, 30);
  rig.Platform.Input.HoldKey(Key::kK, 35);
  rig.Platform.Input.HoldKey(Key::kF10, 40);
  rig.Platform.Input.HoldKey(Key::kBackspace, 45, 55);
  rig.Build(CabinetOptions{.View = StartView::kPlus, .RunAhead = 2});
  rig.RunThrough(10);
  EXPECT_EQ(AllocationsOver(rig, 80), 0u);
}

// Scanlines over a stretched picture, at half volume.
TEST(CabinetAllocations, NoneWithScanlinesAndSoundChoices) {
  Rig rig(Program::kBusy);
  rig.Platform.Audio.Keep = false;
  rig.Platform.OutsideW = 1000;
  rig.Platform.OutsideH = 700;
  Settings s;
  s.Scaling = Scaling::kStretch;
  s.Scanlines = Scanlines::kStrong;
  s.Volume = 50;
  rig.Store(s);
  rig.Build(StartView::kPlus);
  rig.RunThrough(10);
  EXPECT_EQ(AllocationsOver(rig, 40), 0u);
  ASSERT_FALSE(rig.Platform.Surface.Shaded.empty());
}

}  // namespace
}  // namespace cabinet::testing
