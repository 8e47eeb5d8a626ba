// The tick is a hot path: once the cabinet is running, Update and Draw take
// nothing from the heap, in the landscape view with the panels and a toast,
// and with the DIP screen open. Counts every allocation of the program, so it
// runs on its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "harness.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// g++ 12 takes free() in a replaced operator delete for a mismatch with the
// replaced operator new; they are a matching pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (counting) allocations++;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace cabinet::testing {
namespace {

using platform::Key;

long allocationsOver(Rig& rig, int last) {
  allocations = 0;
  counting = true;
  rig.RunThrough(last);
  counting = false;
  return allocations;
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
  EXPECT_EQ(allocationsOver(rig, 59), 0) << "landscape view with the panels";
  rig.RunThrough(61);  // the DIP screen's first picture
  EXPECT_EQ(allocationsOver(rig, 100), 0) << "DIP screen open";
}

}  // namespace
}  // namespace cabinet::testing
