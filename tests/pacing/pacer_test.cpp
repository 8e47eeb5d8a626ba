// The pacer's decisions: against simulated displays and sound cards as whole
// runs, and fed present times directly where a rule is about one decision.

#include "pacing/pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

#include "pacing/simulation.h"

namespace pacing {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Half a minute after the settling time: long enough for the rate control to
// show a drift and for 59.94 Hz to lose pictures by the clock.
constexpr int64_t kRun = 1800;

SimulationReport Simulated(double hz, int ppm, SyncMode mode, int runAhead = 0) {
  SimulationOptions options;
  options.RefreshHz = hz;
  options.JitterUs = 500;
  options.CardPpm = ppm;
  options.Sync = mode;
  options.RunAhead = runAhead;
  options.Ticks = kRun;
  auto report = Simulate(options);
  EXPECT_TRUE(report.has_value());
  return report.value_or(SimulationReport{});
}

int64_t Pictures(const SimulationReport& r) { return std::accumulate(r.Held.begin(), r.Held.end(), int64_t{0}); }

// Displays close to 60 Hz, with the sound card off either way: the game
// follows the display, no picture is lost or shown twice, the sound never
// runs dry or over, within half a percent of steering and a quarter of its
// target.
TEST(Pacer, FollowsDisplaysNearSixtyHertzWithSteadySound) {
#ifndef RAIDLINE_HAS_SAMPLERATE
  GTEST_SKIP() << "built without libsamplerate (Windows): the sound passes at the game's rate, unsteered";
#endif
  for (double hz : {60.0, 59.94, 60.05}) {
    for (int ppm : {-300, 0, 300}) {
      {
        SCOPED_TRACE(testing::Message() << hz << " Hz, " << ppm << " ppm");
        const SimulationReport r = Simulated(hz, ppm, SyncMode::kAuto);
        EXPECT_EQ(r.Mode, SyncMode::kDisplay);
        EXPECT_NEAR(r.RefreshHz, hz, hz * 2e-4);
        EXPECT_EQ(r.Ticks, kRun);
        EXPECT_EQ(r.Skipped, 0);
        EXPECT_EQ(r.Doubled, 0);
        EXPECT_EQ(r.Late, 0);
        EXPECT_EQ(r.Underruns, 0);
        EXPECT_EQ(r.Dropped, 0);
        EXPECT_EQ(r.Held[1], Pictures(r));
        EXPECT_LE(r.MaxDynamicAdjustPct, 0.5);
        EXPECT_LE(r.MaxRateAdjustPct, 0.5 + std::abs(60 / hz - 1) * 100);
        EXPECT_GE(r.FillMinPct, 75);
        EXPECT_LE(r.FillMaxPct, 125);
      }
    }
  }
}

// Multiples of 60 Hz: every picture held for exactly k refreshes. Other
// rates: auto paces by the clock.
TEST(Pacer, HoldsEachPictureForTheSameRefreshesOrPacesByTheClock) {
  const struct {
    double Hz;
    SyncMode Mode;
    size_t Held;  // 0: not the same for every picture
  } cases[] = {
      {120, SyncMode::kDisplay, 2}, {240, SyncMode::kDisplay, 4}, {180, SyncMode::kDisplay, 3},
      {144, SyncMode::kClock, 0},   {75, SyncMode::kClock, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hz);
    const SimulationReport r = Simulated(c.Hz, 0, SyncMode::kAuto);
    EXPECT_EQ(r.Mode, c.Mode);
    EXPECT_EQ(r.Skipped, 0);
    if (c.Held) {
      EXPECT_EQ(r.Held[c.Held], Pictures(r));
      EXPECT_EQ(r.Doubled, 0);
      EXPECT_EQ(r.Underruns, 0);
    } else {
      EXPECT_LT(r.Held[static_cast<size_t>(c.Hz / 60)], Pictures(r));
    }
  }
}

// The clock's pacing on the same displays: the faults display pacing is
// for, so that the simulation is seen to show them.
TEST(Pacer, ByTheClockLosesOrRepeatsPictures) {
  EXPECT_GT(Simulated(59.94, 0, SyncMode::kClock).Skipped, 0);
  EXPECT_GT(Simulated(60.05, 0, SyncMode::kClock).Doubled, 0);
  const SimulationReport free = Simulated(60, 0, SyncMode::kFree);
  EXPECT_EQ(free.Mode, SyncMode::kFree);
  EXPECT_EQ(free.Held[1], Pictures(free));
}

// Key to picture at 60 Hz: each tick reads input a frame delay after the
// vertical blank, so the auto delay (about 13 ms at the default cost) comes
// off the latency, and run-ahead takes one tick more.
TEST(Pacer, FrameDelayAndRunAheadShortenKeyToPicture) {
  const SimulationReport clock = Simulated(60, 0, SyncMode::kClock);
  const SimulationReport display = Simulated(60, 0, SyncMode::kDisplay);
  const SimulationReport ahead = Simulated(60, 0, SyncMode::kDisplay, 1);
  EXPECT_GT(clock.Keys, 30);
  EXPECT_GT(display.FrameDelayMs, 12.5);
  EXPECT_LT(display.LatencyMeanMs, clock.LatencyMeanMs - 3);
  EXPECT_NEAR(ahead.LatencyMeanMs, display.LatencyMeanMs - 1000.0 / 60, 1);
  EXPECT_LE(ahead.LatencyMeanMs, 12);
  EXPECT_GE(ahead.LatencyP99Ms, ahead.LatencyMeanMs);
}

// Presents at the given interval from 0 until until; returns the last plan.
Plan PresentEvery(Pacer& pacer, microseconds interval, Nanos& now, Nanos until) {
  Plan plan;
  for (; now < until; now += interval) {
    plan = pacer.Decide(now);
    for (int i = 0; i < plan.Ticks; i++) pacer.Observe(microseconds(1500));
  }
  return plan;
}

TEST(Pacer, PacesByTheClockWherePresentsDoNotWait) {
  Pacer pacer(PacerOptions{});
  Nanos now{};
  PresentEvery(pacer, microseconds(300), now, milliseconds(2000));
  EXPECT_FALSE(pacer.Measuring());
  EXPECT_EQ(pacer.Mode(), SyncMode::kClock);
  EXPECT_EQ(pacer.FrameDelay(), Nanos{});
}

TEST(Pacer, MeasuresAgainOnAnotherDisplay) {
  Pacer pacer(PacerOptions{});
  Nanos now{};
  PresentEvery(pacer, microseconds(16667), now, milliseconds(2000));
  ASSERT_EQ(pacer.Mode(), SyncMode::kDisplay);
  EXPECT_EQ(pacer.RefreshesPerTick(), 1);
  pacer.Remeasure(now);
  EXPECT_TRUE(pacer.Measuring());
  EXPECT_EQ(pacer.Mode(), SyncMode::kClock);
  PresentEvery(pacer, microseconds(8333), now, now + milliseconds(2000));
  EXPECT_EQ(pacer.Mode(), SyncMode::kDisplay);
  EXPECT_EQ(pacer.RefreshesPerTick(), 2);
  EXPECT_NEAR(pacer.GameHz(), 60.0, 0.01);
}

// A fixed delay starts the tick that long after the vertical blank in
// display pacing and does nothing by the clock; auto gives up 2 ms at once
// after a late frame.
TEST(Pacer, FrameDelay) {
  for (SyncMode mode : {SyncMode::kAuto, SyncMode::kClock}) {
    SCOPED_TRACE(SyncModeName(mode));
    Pacer pacer(PacerOptions{.Mode = mode, .FrameDelay = milliseconds(5)});
    Nanos now{};
    const Plan plan = PresentEvery(pacer, microseconds(16667), now, milliseconds(2000));
    EXPECT_EQ(plan.Ticks, 1);
    EXPECT_EQ(plan.StartAt - (now - microseconds(16667)), mode == SyncMode::kAuto ? milliseconds(5) : Nanos{});
  }
  Pacer pacer(PacerOptions{});
  Nanos now{};
  PresentEvery(pacer, microseconds(16667), now, milliseconds(2000));
  const Nanos before = pacer.FrameDelay();
  EXPECT_NEAR(static_cast<double>(before.count()), (16.667 - 1.5 - 1.5) * 1e6, 1e4);
  pacer.Decide(now + microseconds(16667));  // a refresh went by without a present
  EXPECT_EQ(pacer.Late(), 1);
  EXPECT_EQ(before - pacer.FrameDelay(), milliseconds(2));
}

// The clock's catch-up rules: at most four ticks at once, and a stall of
// more than 15 forgotten.
TEST(Pacer, WallClockCatchesUpWithinLimits) {
  const struct {
    const char* Name;
    Nanos At;
    int Due;
  } cases[] = {
      {"before the second tick", milliseconds(16), 0},
      {"the second tick", microseconds(16667), 1},
      {"three ticks late", milliseconds(67), 4},
      {"twelve ticks late: four now", milliseconds(201), 4},
      {"a stall: one now, from now on", milliseconds(1000), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WallClockTicks clock;
    clock.Restart(Nanos{});
    ASSERT_EQ(clock.TakeDue(Nanos{}), 1);
    EXPECT_EQ(clock.TakeDue(c.At), c.Due);
  }
  WallClockTicks clock;
  clock.Restart(Nanos{});
  clock.TakeDue(milliseconds(1000));
  EXPECT_EQ(clock.TakeDue(milliseconds(1016)), 0);
  EXPECT_EQ(clock.TakeDue(milliseconds(1017)), 1);
}

TEST(Pacer, SyncModeNames) {
  for (SyncMode mode : {SyncMode::kAuto, SyncMode::kDisplay, SyncMode::kClock, SyncMode::kFree}) {
    EXPECT_EQ(SyncModeByName(SyncModeName(mode)), mode);
  }
  EXPECT_EQ(SyncModeByName("Auto"), std::nullopt);
  EXPECT_EQ(SyncModeByName("vsync"), std::nullopt);
}

}  // namespace
}  // namespace pacing
