// The per-tick path of pacing allocates nothing: a present's decision, a
// tick's cost, the rate control's update and the resampler, at ratios that
// change every call and at exactly 1.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "pacing/pacer.h"
#include "pacing/rate_control.h"
#include "pacing/resampler.h"
#include "support/alloc_counter.h"

namespace pacing {
namespace {

TEST(PacingAllocations, NoneAfterConstruction) {
  Pacer pacer(PacerOptions{});
  RateControl control(RateControlOptions{});
  auto resampler = Resampler::Create(800);
  ASSERT_TRUE(resampler.has_value());
  const std::vector<float> sound(1600, 0.25f);
  const uint64_t before = testsupport::Allocations();
  Nanos now{};
  for (int refresh = 0; refresh < 600; refresh++, now += std::chrono::microseconds(16667)) {
    const Plan plan = pacer.Decide(now);
    for (int i = 0; i < plan.Ticks; i++) {
      pacer.Observe(std::chrono::microseconds(1500));
      const double ratio = refresh % 100 == 0 ? 1.0 : control.Update(1600 + refresh % 7);
      (*resampler)->Process(sound, ratio);
    }
  }
  EXPECT_EQ(pacer.Mode(), SyncMode::kDisplay);
  EXPECT_EQ(testsupport::Allocations() - before, 0u);
}

}  // namespace
}  // namespace pacing
