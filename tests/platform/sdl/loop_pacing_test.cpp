#include "platform/sdl/loop_pacing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::sdl {
namespace {

using namespace std::chrono_literals;
using pacing::Nanos;
using pacing::SyncMode;

constexpr Nanos kRefresh60 = 16'666'667ns;

// The window's loop against a display: each present waits for the next
// vertical blank (every refresh; a refresh of 0: presents do not wait), and a
// tick and its draw take a millisecond.
struct Loop {
  LoopPacing& Pacing;
  Nanos Refresh = kRefresh60;
  Nanos Now{};
  int Ran = 0;
  int64_t Ticks = 0;

  void Frame() {
    const pacing::Plan plan = Pacing.Presented(Now, Ran);
    Nanos t = std::max(Now, plan.StartAt);
    for (int i = 0; i < plan.Ticks; i++) Pacing.Observe(1ms);
    t += plan.Ticks * 1ms;
    Now = Refresh > Nanos{} ? (t / Refresh + 1) * Refresh : t + 50us;
    Ran = plan.Ticks;
    Ticks += plan.Ticks;
  }
  void RunFor(Nanos span) {
    for (const Nanos end = Now + span; Now < end;) Frame();
  }
};

TEST(LoopPacing, ShowsTheLastTwoSecondsOfPresentsOldestFirst) {
  LoopPacing pacing;
  Loop loop{pacing};
  EXPECT_TRUE(pacing.Status().IntervalsMs.empty());
  loop.RunFor(3s);
  // Three refreshes without a present, then 60 presents more: that long
  // interval is the 61st from the end.
  loop.Now += 3 * kRefresh60;
  for (int i = 0; i < 61; i++) loop.Frame();
  const std::span<const float> shown = pacing.Status().IntervalsMs;
  double sum = 0;
  for (float ms : shown) sum += ms;
  EXPECT_LE(sum, LoopPacing::kShownMs);
  EXPECT_GT(sum, LoopPacing::kShownMs - 70);
  ASSERT_GE(shown.size(), 61u);
  EXPECT_NEAR(shown.back(), 16.667, 0.01);
  EXPECT_NEAR(shown[shown.size() - 61], 4 * 16.667, 0.01);
  // At 240 Hz (a present at every refresh) the room wraps round more than
  // twice: the newest are still in order, two seconds of them.
  LoopPacing fast;
  Loop fastLoop{fast, 1'000'000'000ns / 240};
  fastLoop.RunFor(5s);
  ASSERT_EQ(fast.Status().Mode, SyncMode::kDisplay);
  EXPECT_NEAR(static_cast<double>(fast.Status().IntervalsMs.size()), 480, 1);
  for (float ms : fast.Status().IntervalsMs) ASSERT_NEAR(ms, 4.167, 0.01);
}

// Where presents do not wait (a virtual display), auto paces by the clock
// and the loop runs one tick per present, sixty a second, never more
// presents than ticks once measured.
TEST(LoopPacing, PresentsThatDoNotWaitArePacedByTheClock) {
  LoopPacing pacing;
  Loop loop{pacing, Nanos{}};
  loop.RunFor(2s);
  const PacingStatus status = pacing.Status();
  EXPECT_EQ(status.Mode, SyncMode::kClock);
  EXPECT_FALSE(status.Measuring);
  EXPECT_DOUBLE_EQ(status.GameHz, 60);
  const int64_t ticks = loop.Ticks;
  int presents = 0;
  for (const Nanos end = loop.Now + 10s; loop.Now < end; presents++) loop.Frame();
  EXPECT_NEAR(loop.Ticks - ticks, 600, 1);
  EXPECT_NEAR(presents, 600, 1);
  EXPECT_EQ(pacing.Status().Doubled, 0);
  EXPECT_EQ(pacing.Status().Skipped, 0);
}

// Counted as the simulation counts them, once measured: ticks whose picture
// was never presented, pictures held for more refreshes than a tick's share.
TEST(LoopPacing, CountsSkippedAndDoubledPictures) {
  LoopPacing pacing;
  pacing.Configure({.Mode = SyncMode::kClock, .FrameDelay = std::nullopt});
  Loop loop{pacing};
  loop.RunFor(3s);
  ASSERT_FALSE(pacing.Status().Measuring);
  EXPECT_NEAR(pacing.Status().RefreshHz, 60, 0.01);
  const PacingStatus before = pacing.Status();
  Nanos t = loop.Now;
  pacing.Presented(t, 1);
  pacing.Presented(t += kRefresh60, 2);      // two ticks, one picture
  pacing.Presented(t += 2 * kRefresh60, 1);  // the picture before held for two refreshes
  pacing.Presented(t += kRefresh60, 0);      // nothing new: counts nothing
  pacing.Presented(t += kRefresh60, 1);      // the same picture presented twice
  const PacingStatus after = pacing.Status();
  EXPECT_EQ(after.Skipped - before.Skipped, 1);
  EXPECT_EQ(after.Doubled - before.Doubled, 2);
}

TEST(LoopPacing, ConfigurationTakesEffectAtTheNextPresent) {
  LoopPacing pacing;
  Loop loop{pacing};
  loop.RunFor(3s);
  ASSERT_EQ(pacing.Status().Mode, SyncMode::kDisplay);  // a 60 Hz display
  EXPECT_TRUE(pacing.Vsync());
  // A new frame delay keeps the mode and its measurement.
  pacing.Configure({.Mode = SyncMode::kAuto, .FrameDelay = 5ms});
  EXPECT_DOUBLE_EQ(pacing.Status().FrameDelayMs, 14);  // auto's, until then
  loop.Frame();
  EXPECT_EQ(pacing.Status().Mode, SyncMode::kDisplay);
  EXPECT_DOUBLE_EQ(pacing.Status().FrameDelayMs, 5);
  // Another mode: a new pacer from the next present on.
  pacing.Configure({.Mode = SyncMode::kFree, .FrameDelay = std::nullopt});
  EXPECT_TRUE(pacing.Vsync());
  loop.Frame();
  EXPECT_EQ(pacing.Status().Mode, SyncMode::kFree);
  EXPECT_FALSE(pacing.Vsync());
  pacing.Configure({.Mode = SyncMode::kAuto, .FrameDelay = std::nullopt});
  loop.Frame();
  EXPECT_EQ(pacing.Status().Mode, SyncMode::kClock);
  EXPECT_TRUE(pacing.Status().Measuring);
  loop.RunFor(3s);
  EXPECT_EQ(pacing.Status().Mode, SyncMode::kDisplay);
  // The window on another display: measured again.
  pacing.Remeasure(loop.Now);
  EXPECT_TRUE(pacing.Status().Measuring);
}

}  // namespace
}  // namespace platform::sdl
