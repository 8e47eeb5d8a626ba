#include "pacing/resampler.h"

#include <algorithm>
#include <cmath>
#include <string>

#ifdef RAIDLINE_HAS_SAMPLERATE
#include <samplerate.h>
#endif

namespace pacing {

#ifdef RAIDLINE_HAS_SAMPLERATE
struct Resampler::Converter {
  SRC_STATE* State = nullptr;
  ~Converter() {
    if (State) src_delete(State);
  }
};
bool CanResample() { return true; }
#else
struct Resampler::Converter {};
bool CanResample() { return false; }
#endif

Resampler::Resampler(size_t maxInputFrames, double maxRatio)
    : converter_(std::make_unique<Converter>()),
      maxInputFrames_(maxInputFrames),
      output_(2 * (static_cast<size_t>(std::ceil(static_cast<double>(maxInputFrames) * maxRatio)) + 64)) {}

Resampler::~Resampler() = default;

std::expected<std::unique_ptr<Resampler>, common::Error> Resampler::Create(size_t maxInputFrames, double maxRatio) {
  std::unique_ptr<Resampler> resampler(new Resampler(maxInputFrames, maxRatio));
#ifdef RAIDLINE_HAS_SAMPLERATE
  // The fastest of the band-limited converters: clean for a change of well
  // under a percent, and cheap enough for every tick.
  int error = 0;
  resampler->converter_->State = src_new(SRC_SINC_FASTEST, 2, &error);
  if (!resampler->converter_->State) {
    return std::unexpected(
        common::Error{.Message = std::string("cannot make the sound resampler: ") + src_strerror(error)});
  }
#endif
  return resampler;
}

std::span<const float> Resampler::Process(std::span<const float> input, double ratio) {
  const size_t frames = std::min(input.size() / 2, maxInputFrames_);
#ifdef RAIDLINE_HAS_SAMPLERATE
  if (ratio != 1) {
    SRC_DATA data{};
    data.data_in = input.data();
    data.input_frames = static_cast<long>(frames);
    data.data_out = output_.data();
    data.output_frames = static_cast<long>(output_.size() / 2);
    data.src_ratio = ratio;
    if (!resampling_) src_set_ratio(converter_->State, ratio);  // no glide from a stale ratio
    resampling_ = true;
    if (src_process(converter_->State, &data) == 0) {
      return std::span<const float>(output_).first(2 * static_cast<size_t>(data.output_frames_gen));
    }
  }
  // Back to the values as they are: what the converter still held is let go.
  if (resampling_) src_reset(converter_->State);
  resampling_ = false;
#else
  (void)ratio;
#endif
  return input.first(2 * frames);
}

}  // namespace pacing
