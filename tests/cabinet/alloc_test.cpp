// The tick is a hot path: once the cabinet is running, Update and Draw take
// nothing from the heap, in the landscape view with the panels and a toast,
// and with the DIP screen open. Counts every allocation of the program, so it
// runs on its own.

#include <gtest/gtest.h>

#include <cstdint>

#include "harness.h"
#include "support/alloc_counter.h"

namespace cabinet::testing {
namespace {

using platform::Key;

uint64_t allocationsOver(Rig& rig, int last) {
  const uint64_t before = testsupport::Allocations();
  rig.RunThrough(last);
  return testsupport::Allocations() - before;
}

TEST(CabinetAllocations, NoneInSteadyTicks) {
  Rig rig(Program::Busy);
  rig.p.audio.Keep = false;  // the fake player's capture would allocate
  rig.p.input.HoldKey(Key::Z, 20, 40);
  rig.p.input.HoldButton(0, platform::kDpadLeft, 30, 50);
  rig.p.input.HoldKey(Key::F3, 25);  // a reset and its toast
  rig.p.input.HoldKey(Key::Tab, 60);
  rig.p.input.HoldKey(Key::ArrowRight, 70);
  rig.p.input.MoveCursor(500, 300, 80);
  rig.Build(false, true);
  rig.RunThrough(10);
  EXPECT_EQ(allocationsOver(rig, 59), 0u) << "landscape view with the panels";
  rig.RunThrough(61);  // the DIP screen's first picture
  EXPECT_EQ(allocationsOver(rig, 100), 0u) << "DIP screen open";
}

}  // namespace
}  // namespace cabinet::testing
