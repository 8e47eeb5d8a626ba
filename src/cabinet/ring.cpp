#include "cabinet/ring.h"

#include <algorithm>
#include <cmath>

namespace cabinet {

namespace {

// Full scale is 30000, not 32767, so a full-scale sample stays clear of the
// 16-bit limit. Values beyond full scale are held at the limit rather than
// wrapping, and a NaN plays as silence.
int16_t toPCM(float v) {
  const float scaled = v * 30000.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);  // truncates toward zero
}

void putLE16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

}  // namespace

ring::ring(size_t max) : buf(max + 1), max(max) {}

void ring::write(std::span<const float> samples) {
  std::lock_guard lock(mu);
  // Work out the drop before appending, so the buffer never needs to hold
  // more than it will keep: first the oldest queued values go, then, if the
  // write alone is over the limit, the oldest of the new ones.
  const size_t total = count + samples.size();
  const size_t drop = total > max ? ((total - max) & ~size_t{1}) : 0;
  const size_t dropQueued = std::min(drop, count);
  start = (start + dropQueued) % buf.size();
  count -= dropQueued;
  samples = samples.subspan(drop - dropQueued);

  // Append after the last queued value, wrapping around the end.
  const size_t end = (start + count) % buf.size();
  const size_t first = std::min(samples.size(), buf.size() - end);
  std::copy_n(samples.begin(), first, buf.begin() + static_cast<ptrdiff_t>(end));
  std::copy(samples.begin() + static_cast<ptrdiff_t>(first), samples.end(), buf.begin());
  count += samples.size();
}

size_t ring::Read(std::span<uint8_t> dest) {
  std::lock_guard lock(mu);
  const size_t frames = dest.size() / 4;
  for (size_t i = 0; i < frames; i++) {
    float left = 0, right = 0;
    if (count >= 2) {
      left = buf[start];
      right = buf[(start + 1) % buf.size()];
      start = (start + 2) % buf.size();
      count -= 2;
    }
    putLE16(&dest[4 * i], toPCM(left));
    putLE16(&dest[4 * i + 2], toPCM(right));
  }
  return 4 * frames;
}

size_t ring::Queued() {
  std::lock_guard lock(mu);
  return count;
}

}  // namespace cabinet
