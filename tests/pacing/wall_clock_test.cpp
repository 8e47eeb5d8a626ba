#include <gtest/gtest.h>

#include "pacing/pacer.h"

namespace pacing {
namespace {

using namespace std::chrono_literals;
using TP = Nanos;  // since the clock's start

WallClockTicks StartedAt(TP t0) {
  WallClockTicks clock;
  clock.Restart(t0);
  return clock;
}

TEST(WallClockTicks, SixtyTicksASecondWhateverTheFrameRate) {
  // Frames at 30, 60, 75, 144 and 240 per second for ten seconds: the game
  // gets 600 ticks (one more for tick 0 at the start), never more per frame
  // than it owes.
  for (int hz : {30, 60, 75, 144, 240}) {
    TP t0{};
    WallClockTicks c = StartedAt(t0);
    int64_t total = 0;
    int most = 0;
    for (int f = 0; f <= 10 * hz; f++) {
      int n = c.TakeDue(t0 + std::chrono::nanoseconds(int64_t(f) * 1'000'000'000 / hz));
      total += n;
      most = std::max(most, n);
    }
    EXPECT_EQ(total, 601) << hz << " Hz";
    EXPECT_EQ(c.Ticks(), 601) << hz << " Hz";
    EXPECT_EQ(most, hz >= 60 ? 1 : 2) << hz << " Hz";
  }
}

TEST(WallClockTicks, TickBoundaries) {
  TP t0{};
  WallClockTicks c = StartedAt(t0);
  EXPECT_EQ(c.TakeDue(t0), 1);  // tick 0 at once
  EXPECT_EQ(c.TakeDue(t0 + 16ms), 0);
  EXPECT_EQ(c.Next(), t0 + 16666666ns);
  EXPECT_EQ(c.TakeDue(t0 + 16666665ns), 0);
  EXPECT_EQ(c.TakeDue(t0 + 16666666ns), 1);
  EXPECT_EQ(c.TakeDue(t0 + 16666667ns), 0);
  // Tick 60 is due exactly one second in: no drift from rounding.
  for (int f = 2; f < 60; f++) ASSERT_EQ(c.TakeDue(t0 + f * 16666667ns), 1) << f;
  EXPECT_EQ(c.TakeDue(t0 + 999999999ns), 0);
  EXPECT_EQ(c.Next(), t0 + 1s);
  EXPECT_EQ(c.TakeDue(t0 + 1s), 1);
  EXPECT_EQ(c.Ticks(), 61);
}

TEST(WallClockTicks, LateFramesCatchUpButAStallIsForgotten) {
  TP t0{};
  WallClockTicks c = StartedAt(t0);
  c.TakeDue(t0);
  // 50 ms late: the three owed ticks (at 16.7, 33.3 and 50 ms) run in one frame.
  EXPECT_EQ(c.TakeDue(t0 + 50ms), 3);
  // 200 ms of hiccup (12 ticks owed): made up four a frame, nothing lost.
  TP hiccup = t0 + 250ms;
  EXPECT_EQ(c.TakeDue(hiccup), 4);
  EXPECT_EQ(c.TakeDue(hiccup + 1ms), 4);
  EXPECT_EQ(c.TakeDue(hiccup + 2ms), 4);
  EXPECT_EQ(c.TakeDue(hiccup + 3ms), 0);
  EXPECT_EQ(c.Ticks(), 16);  // ticks 0 to 15: all of the first 250 ms
  // Frozen for two seconds: no burst of 120 ticks, one tick and the count
  // starts again from the present.
  TP after = hiccup + 2s;
  EXPECT_EQ(c.TakeDue(after), 1);
  EXPECT_EQ(c.TakeDue(after + 10ms), 0);
  EXPECT_EQ(c.Next(), after + 16666666ns);
  int64_t later = 0;
  for (int f = 1; f <= 60; f++) later += c.TakeDue(after + f * 16666667ns);
  EXPECT_EQ(later, 60);
  EXPECT_EQ(c.Ticks(), 16 + 1 + 60);
  // Just over the limit (16 owed) counts as a stall; 15 does not.
  WallClockTicks d = StartedAt(t0);
  d.TakeDue(t0);
  EXPECT_EQ(d.TakeDue(t0 + 15 * 16666667ns), 4);
  WallClockTicks e = StartedAt(t0);
  e.TakeDue(t0);
  EXPECT_EQ(e.TakeDue(t0 + 16 * 16666667ns), 1);
  EXPECT_EQ(e.Next(), t0 + 16 * 16666667ns + 16666666ns);  // the one due at once was taken
}

}  // namespace
}  // namespace pacing
