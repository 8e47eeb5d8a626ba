#include "cabinet/live_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cabinet {
namespace {

constexpr int kRate = 48000;
constexpr int kLatencyMs = 70;
constexpr int64_t kTarget = int64_t{kRate} * kLatencyMs / 2000;  // 1680 frames

std::unique_ptr<LiveSound> Made() {
  auto live = LiveSound::Create(kRate, 250);
  EXPECT_TRUE(live.has_value());
  (*live)->SetLatency(kLatencyMs);
  return std::move(*live);
}

TEST(LiveSound, StartsTheQueueAtItsTargetAQuarterSecondIn) {
  std::unique_ptr<LiveSound> live = Made();
  AudioRing ring(24000, 86000);
  const std::vector<float> tick(2 * 800, 0.25f);
  for (int t = 1; t < LiveSound::kPlayerStartTicks; t++) {
    EXPECT_FALSE(live->Write(tick, 60, ring)) << "tick " << t;
  }
  EXPECT_EQ(ring.Queued(), 0u);
  EXPECT_TRUE(live->Write(tick, 60, ring));
  EXPECT_EQ(ring.Queued(), 2u * kTarget);
  // Silence first, then the tick's sound, as made (a ratio of 1 so far).
  std::vector<uint8_t> bytes(4 * kTarget);
  ring.Read(bytes);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 4 * (kTarget - 800), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes[4 * (kTarget - 800)] | bytes[4 * (kTarget - 800) + 1] << 8, 7500);
  EXPECT_FALSE(live->Write(tick, 60, ring));

  // Ticks without sound, which the player spends draining the queue: the
  // next tick's sound comes after silence up to the target again.
  live->Gap();
  ring.Read(bytes);
  ASSERT_EQ(ring.Queued(), 0u);
  live->Write(tick, 60, ring);
  EXPECT_EQ(ring.Queued(), 2u * kTarget);
  // Not after a tick with sound: only that tick's, steered.
  ring.Read(bytes);
  live->Write(tick, 60, ring);
  EXPECT_NEAR(static_cast<double>(ring.Queued()), 2 * 800, 2 * 8);
}

// A game paced by a 59.94 Hz display and sound cards off by -300, 0 and
// +300 ppm, for a simulated minute: after the first ten seconds the queue
// stays within a quarter of its target and never runs dry, the ratio within
// 0.5 % of the game's skew.
TEST(LiveSound, KeepsTheQueueNearItsTargetWhateverTheCard) {
  if (!pacing::CanResample()) GTEST_SKIP() << "this build plays the sound at ratio 1";
  for (const int ppm : {-300, 0, 300}) {
    SCOPED_TRACE(ppm);
    const double gameHz = 59.94;
    std::unique_ptr<LiveSound> live = Made();
    AudioRing ring(24000, 86000);
    std::vector<float> tick(2 * 800);
    for (size_t i = 0; i < tick.size(); i++) tick[i] = 0.5f * static_cast<float>(std::sin(0.06 * (i / 2)));
    std::vector<uint8_t> period(4 * 240);
    double owed = 0;  // frames the card has taken by now, less those read
    bool playing = false;
    int underruns = 0;
    double fillMin = 1e9, fillMax = 0, adjustMax = 0;
    for (int t = 0; t < 60 * 60; t++) {
      // The card's periods up to the tick's end, then the tick's sound.
      if (playing) owed += kRate * (1 + ppm * 1e-6) / gameHz;
      for (; owed >= 240; owed -= 240) {
        if (ring.Queued() < 2 * 240 && t > 600) underruns++;
        ring.Read(period);
      }
      playing |= live->Write(tick, gameHz, ring);
      if (t <= 600) continue;
      const double fill = static_cast<double>(ring.Queued() / 2) / kTarget;
      fillMin = std::min(fillMin, fill);
      fillMax = std::max(fillMax, fill);
      adjustMax = std::max(adjustMax, std::abs((1 + live->RateAdjustPct() / 100) / (60 / gameHz) - 1));
    }
    EXPECT_EQ(underruns, 0);
    EXPECT_GT(fillMin, 0.75);
    EXPECT_LT(fillMax, 1.25);
    EXPECT_LE(adjustMax, pacing::kMaxRateAdjust + 1e-9);
  }
}

}  // namespace
}  // namespace cabinet
