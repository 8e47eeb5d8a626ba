/*
 * Resamples each tick's sound and queues it for the player, padding with silence at the player's
 * start and after a gap. Write closes a loop: the queue's fill after one tick sets the resampling
 * ratio for the next. Two samples make a frame, so spans and the ring count twice the frames.
 */
#include "cabinet/live_sound.h"

#include <algorithm>

#include "pacing/pacer.h"

namespace cabinet {

std::expected<std::unique_ptr<LiveSound>, common::Error> LiveSound::Create(int sampleRate, int maxLatencyMs) {
  // A tick's sound, or four ticks' of a late frame's catching up, at once.
  auto resampler = pacing::Resampler::Create(static_cast<size_t>(sampleRate) * 4 / 60);
  if (!resampler) return std::unexpected(std::move(resampler.error()));
  return std::unique_ptr<LiveSound>(new LiveSound(sampleRate, maxLatencyMs, std::move(*resampler)));
}

LiveSound::LiveSound(int sampleRate, int maxLatencyMs, std::unique_ptr<pacing::Resampler> resampler)
    : sampleRate_(sampleRate),
      resampler_(std::move(resampler)),
      targetFrames_(TargetFor(sampleRate, maxLatencyMs)),
      rate_(pacing::RateControlOptions{.TargetFrames = targetFrames_}),
      silence_(2 * static_cast<size_t>(TargetFor(sampleRate, maxLatencyMs))) {}

void LiveSound::SetLatency(int ms) {
  // Write cuts its padding from silence_, so the target must not outgrow that buffer.
  targetFrames_ = std::min<int64_t>(TargetFor(sampleRate_, ms), static_cast<int64_t>(silence_.size() / 2));
  const double skew = rate_.Skew();
  rate_ = pacing::RateControl(pacing::RateControlOptions{.TargetFrames = targetFrames_});
  rate_.SetSkew(skew);
}

bool LiveSound::Write(std::span<const float> sound, double gameHz, AudioRing& ring) {
  rate_.SetSkew(gameHz > 0 ? pacing::kGameHz / gameHz : 1);
  // With kPlayerStartTicks at 15, the first 14 ticks are dropped and the 15th starts the player.
  if (ticks_ < kPlayerStartTicks - 1) {
    ticks_++;
    return false;
  }
  const std::span<const float> out = resampler_->Process(sound, ratio_);
  const bool starting = ticks_ == kPlayerStartTicks - 1;
  if (starting) ticks_++;
  if (starting || gap_) {
    // Silence before the tick's sound, up to the target.
    const size_t target = 2 * static_cast<size_t>(targetFrames_);
    // At 48000 Hz and 100 ms the target is 2400 frames, 4800 samples: with 1600 samples queued or
    // about to be, 3200 of silence go in first. A queue already at its target gets none.
    const size_t missing = target - std::min(target, ring.Queued() + out.size());
    ring.Write(std::span<const float>(silence_).first(missing));
    gap_ = false;
  }
  ring.Write(out);
  ratio_ = rate_.Update(static_cast<int64_t>(ring.Queued() / 2));
  return starting;
}

double LiveSound::RateAdjustPct() const { return pacing::CanResample() ? (ratio_ - 1) * 100 : 0; }

}  // namespace cabinet
