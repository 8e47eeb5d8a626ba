#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <vector>

#include "cabinet/audio_ring.h"
#include "common/error.h"
#include "pacing/rate_control.h"
#include "pacing/resampler.h"

namespace cabinet {

// The live sound on its way to a real sound card: each tick's sound is
// resampled by the rate control's ratio before it goes into the queue, so
// that the queue, filled at the game's pace (the display's or the clock's)
// and emptied at the sound card's, stays at its target, half the latency's
// worth of frames, instead of drifting to its limit or to empty. The ratio's
// fixed part follows the game's rate (60 Hz over the rate the pacing runs
// it at); its steered part stays within 0.5 %.
//
// The player starts a quarter of a second in, with the queue at its target:
// until then the ticks' sound is not kept, and the first one the player
// gets follows the target's worth of silence less its own. After ticks
// without sound (a pause, the options screen), which the player spent
// draining the queue, the queue is brought back to its target the same way.
class LiveSound {
 public:
  // Ticks before the player starts.
  static constexpr int kPlayerStartTicks = 15;

  static std::expected<std::unique_ptr<LiveSound>, common::Error> Create(int sampleRate, int maxLatencyMs);

  // The target for a latency of ms (at most the one Create was told).
  void SetLatency(int ms);
  // Puts a tick's sound into the ring, the game running at gameHz. Returns
  // true on the tick the player should start playing.
  bool Write(std::span<const float> sound, double gameHz, AudioRing& ring);
  // A tick made no sound.
  void Gap() { gap_ = true; }

  // The ratio's departure from 1 (0 where the build does not resample).
  double RateAdjustPct() const;
  int64_t TargetFrames() const { return targetFrames_; }

 private:
  LiveSound(int sampleRate, int maxLatencyMs, std::unique_ptr<pacing::Resampler> resampler);
  static int64_t TargetFor(int sampleRate, int ms) { return int64_t{sampleRate} * ms / 2000; }

  int sampleRate_;
  std::unique_ptr<pacing::Resampler> resampler_;
  int64_t targetFrames_;
  pacing::RateControl rate_;
  double ratio_ = 1;
  int ticks_ = 0;               // ticks of sound, counted up to the player's start
  bool gap_ = false;            // ticks without sound since the last write
  std::vector<float> silence_;  // the target's worth at the longest latency
};

}  // namespace cabinet
