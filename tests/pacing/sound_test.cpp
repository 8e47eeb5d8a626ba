// The live sound's path: the resampler and the rate control that steers it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pacing/rate_control.h"
#include "pacing/resampler.h"

namespace pacing {
namespace {

std::vector<float> Tone(size_t frames, size_t from) {
  std::vector<float> v(2 * frames);
  for (size_t i = 0; i < frames; i++) {
    v[2 * i] = static_cast<float>(std::sin(0.05 * static_cast<double>(from + i)));
    v[2 * i + 1] = -v[2 * i];
  }
  return v;
}

TEST(Resampler, RatioOnePassesTheValuesThroughUntouched) {
  auto resampler = Resampler::Create(800);
  ASSERT_TRUE(resampler.has_value());
  for (size_t tick = 0; tick < 3; tick++) {
    const std::vector<float> in = Tone(800, 800 * tick);
    const std::span<const float> out = (*resampler)->Process(in, 1.0);
    EXPECT_EQ(std::vector<float>(out.begin(), out.end()), in);
  }
  // Also after resampling: what the converter held is let go.
  (*resampler)->Process(Tone(800, 0), 1.003);
  const std::vector<float> in = Tone(800, 7);
  const std::span<const float> out = (*resampler)->Process(in, 1.0);
  EXPECT_EQ(std::vector<float>(out.begin(), out.end()), in);
}

// Over many calls the output is the input times the ratio, however it
// changes, and stays a clean tone (no value beyond the input's range).
TEST(Resampler, StretchesByTheRatioFromCallToCall) {
  if (!CanResample()) GTEST_SKIP() << "this build passes the sound through";
  for (double ratio : {1.005, 0.995, 1.015}) {
    SCOPED_TRACE(ratio);
    auto resampler = Resampler::Create(800);
    ASSERT_TRUE(resampler.has_value());
    double frames = 0;
    float peak = 0;
    for (size_t tick = 0; tick < 600; tick++) {
      const double r = ratio + (tick % 2 ? 1e-4 : -1e-4);
      const std::span<const float> out = (*resampler)->Process(Tone(800, 800 * tick), r);
      frames += static_cast<double>(out.size()) / 2;
      for (float v : out) peak = std::max(peak, std::abs(v));
    }
    EXPECT_NEAR(frames / (600 * 800), ratio, 2e-4);
    EXPECT_LT(peak, 1.01f);
  }
}

// A queue filled at the game's 800 frames per tick times the ratio and
// drained by a sound card 500 ppm fast, starting at half its target: the
// fill comes to the target without swinging past it and stays there.
TEST(RateControl, SteersTheFillToItsTarget) {
  for (double start : {0.5, 1.5}) {
    SCOPED_TRACE(start);
    RateControl control(RateControlOptions{.TargetFrames = 1680});
    double fill = 1680 * start, ratio = 1, farthest = 0;
    for (int tick = 0; tick < 60 * 60; tick++) {
      fill += 800 * ratio - 800 * 1.0005;
      ratio = control.Update(std::llround(fill));
      EXPECT_LE(std::abs(control.Adjust()), kMaxRateAdjust);
      if (tick > 60 * 40) farthest = std::max(farthest, std::abs(fill / 1680 - 1));
      // Never past the target by more than a tenth on the other side.
      const double error = fill / 1680 - 1;
      EXPECT_LT(start < 1 ? error : -error, 0.1) << tick;
    }
    EXPECT_LT(farthest, 0.02);
    EXPECT_NEAR(control.Adjust(), 0.0005, 0.0002);
  }
}

TEST(RateControl, TheSkewMultipliesTheRatio) {
  RateControl control(RateControlOptions{});
  control.SetSkew(60 / 59.94);
  EXPECT_DOUBLE_EQ(control.Update(1680), 60 / 59.94);
}

}  // namespace
}  // namespace pacing
