#pragma once

// Dynamic rate control: the ratio by which the live sound is resampled, so
// that the queue between the game (paced by the display or the clock) and the
// sound card (paced by its own crystal) neither runs dry nor overflows.
//
// ratio = skew * (1 + adjust): skew is fixed, the game's nominal rate over the
// rate it runs at (60 / 59.94 when a 59.94 Hz display paces it), so that the
// sound keeps its pitch within 1.5 %; adjust stays within +/-0.5 %, which
// nobody hears, and is steered by the queue's fill toward its target by a
// proportional term and a slow integral (which takes up the sound card's
// constant offset of a few hundred ppm without a lasting error).

#include <cstdint>

namespace pacing {

inline constexpr double kMaxRateAdjust = 0.005;

struct RateControlOptions {
  // The fill aimed at, in stereo frames: half the latency setting's worth.
  int64_t TargetFrames = 1680;
  // Updates per second (one per tick).
  double UpdateHz = 60;
  // adjust per unit of relative fill error, and the integral's time in
  // seconds: with the fill filtered over FilterSeconds, the loop settles
  // in a few seconds without overshooting.
  double Gain = 0.02;
  double IntegralSeconds = 16;
  double FilterSeconds = 0.25;
};

class RateControl {
 public:
  explicit RateControl(RateControlOptions options) : options_(options) {}

  // The fixed part: 1 where the game runs at 60 Hz.
  void SetSkew(double skew) { skew_ = skew; }
  double Skew() const { return skew_; }

  // The queue holds fillFrames after this tick's sound was written: returns
  // the ratio (output over input) for the next tick's sound.
  double Update(int64_t fillFrames);

  double Adjust() const { return adjust_; }
  double Ratio() const { return skew_ * (1 + adjust_); }
  // The filtered fill over the target, 1 on target.
  double Fill() const { return filtered_; }

 private:
  RateControlOptions options_;
  double skew_ = 1;
  double adjust_ = 0;
  double integral_ = 0;
  double filtered_ = 1;
};

}  // namespace pacing
