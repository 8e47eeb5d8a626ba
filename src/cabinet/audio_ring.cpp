#include "cabinet/audio_ring.h"

#include <algorithm>
#include <cmath>

#include "board/mixer.h"

namespace cabinet {

// Full scale is 30000, not 32767, so a full-scale sample stays clear of the
// 16-bit limit. Values beyond full scale are held at the limit rather than
// wrapping, and a NaN plays as silence.
namespace {

void PutLe16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

}  // namespace

AudioRing::AudioRing(size_t limit, size_t maxLimit)
    : buffer_(std::max(limit, maxLimit) + 1), limit_(std::min(limit, buffer_.size() - 1)) {}

size_t AudioRing::Limit() const {
  std::lock_guard lock(lock_);
  return limit_;
}

void AudioRing::SetLimit(size_t limit) {
  std::lock_guard lock(lock_);
  limit_ = std::min(limit, buffer_.size() - 1);
  const size_t drop = count_ > limit_ ? ((count_ - limit_) & ~size_t{1}) : 0;
  start_ = (start_ + drop) % buffer_.size();
  count_ -= drop;
}

float AudioRing::Volume() const {
  std::lock_guard lock(lock_);
  return volume_;
}

void AudioRing::SetVolume(float gain) {
  std::lock_guard lock(lock_);
  volume_ = gain > 0 ? std::min(gain, 1.0f) : 0.0f;  // a NaN too is silence
}

void AudioRing::Write(std::span<const float> samples) {
  std::lock_guard lock(lock_);
  // Work out the drop before appending, so the buffer never needs to hold
  // more than it will keep: first the oldest queued values go, then, if the
  // write alone is over the limit, the oldest of the new ones.
  const size_t total = count_ + samples.size();
  const size_t drop = total > limit_ ? ((total - limit_) & ~size_t{1}) : 0;
  const size_t dropQueued = std::min(drop, count_);
  start_ = (start_ + dropQueued) % buffer_.size();
  count_ -= dropQueued;
  samples = samples.subspan(drop - dropQueued);

  // Append after the last queued value, wrapping around the end.
  const size_t end = (start_ + count_) % buffer_.size();
  const size_t first = std::min(samples.size(), buffer_.size() - end);
  std::copy_n(samples.begin(), first, buffer_.begin() + static_cast<ptrdiff_t>(end));
  std::copy(samples.begin() + static_cast<ptrdiff_t>(first), samples.end(), buffer_.begin());
  count_ += samples.size();
}

size_t AudioRing::Read(std::span<uint8_t> dest) {
  std::lock_guard lock(lock_);
  const size_t frames = dest.size() / 4;
  for (size_t i = 0; i < frames; i++) {
    float left = 0, right = 0;
    if (count_ >= 2) {
      left = buffer_[start_];
      right = buffer_[(start_ + 1) % buffer_.size()];
      start_ = (start_ + 2) % buffer_.size();
      count_ -= 2;
    }
    // At full volume the product is the value itself, exactly; at 0 it is
    // 0 (or a NaN, which plays as 0).
    PutLe16(&dest[4 * i], board::ToPcm(left * volume_));
    PutLe16(&dest[4 * i + 2], board::ToPcm(right * volume_));
  }
  return 4 * frames;
}

size_t AudioRing::Queued() const {
  std::lock_guard lock(lock_);
  return count_;
}

}  // namespace cabinet
