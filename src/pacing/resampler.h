#pragma once

// The live sound's resampler: stereo values, left and right interleaved as
// the mixer gives them, stretched or shrunk by a ratio that may change from
// one call to the next (libsamplerate glides from the last ratio to the new
// one across the call, so a change makes no click).
//
// A ratio of exactly 1 passes the values through untouched. A build without
// libsamplerate (the Windows build) passes every value through whatever the
// ratio: its sound keeps the game's own rate.

#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "common/error.h"

namespace pacing {

// Whether this build resamples at all.
bool CanResample();

class Resampler {
 public:
  // The most stereo frames one call takes, and the largest ratio it is given
  // (the output buffer is sized for both once, here).
  static std::expected<std::unique_ptr<Resampler>, common::Error> Create(size_t maxInputFrames, double maxRatio = 1.05);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // The input's frames at ratio (output rate over input rate): the
  // resampler's own buffer, valid until the next call, or at ratio 1 the
  // input itself. Allocates nothing.
  std::span<const float> Process(std::span<const float> input, double ratio);

 private:
  Resampler(size_t maxInputFrames, double maxRatio);

  struct Converter;
  std::unique_ptr<Converter> converter_;
  size_t maxInputFrames_;
  std::vector<float> output_;
  bool resampling_ = false;  // the converter holds values of earlier calls
};

}  // namespace pacing
