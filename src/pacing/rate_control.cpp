#include "pacing/rate_control.h"

#include <algorithm>
#include <cmath>

namespace pacing {

// Above the target the sound is stretched less (adjust below 0), so the card
// drains the queue faster than it is filled; below it, more.
double RateControl::Update(int64_t fillFrames) {
  const double step = 1 / options_.UpdateHz;
  const double fill =
      static_cast<double>(fillFrames) / static_cast<double>(std::max<int64_t>(options_.TargetFrames, 1));
  filtered_ += (fill - filtered_) * std::min(1.0, step / options_.FilterSeconds);
  const double error = filtered_ - 1;
  // The integral alone may take up at most the whole range (no wind-up).
  integral_ =
      std::clamp(integral_ + error * options_.Gain * step / options_.IntegralSeconds, -kMaxRateAdjust, kMaxRateAdjust);
  adjust_ = std::clamp(-(error * options_.Gain + integral_), -kMaxRateAdjust, kMaxRateAdjust);
  return Ratio();
}

}  // namespace pacing
