/*
 * Sits between the window loop and the pacer. After a present, Presented takes up a waiting
 * configuration, records the interval since the last present, counts skipped and held pictures,
 * and only then asks the pacer for the next plan. Status reports from the same ring and counters
 * without changing them.
 */
#include "platform/sdl/loop_pacing.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

PacingStatus LoopPacing::Status() const {
  // The newest intervals that fit in the span shown.
  int shown = 0;
  double sum = 0;
  // Index of the newest interval in the upper copy, so that walking back over all 512 kept entries
  // never goes below next_. With next_ at 3 it is 514, the twin of slot 2.
  const int newest = next_ + kIntervalRoom - 1;
  while (shown < count_ && sum + intervals_[static_cast<size_t>(newest - shown)] <= kShownMs) {
    sum += intervals_[static_cast<size_t>(newest - shown)];
    shown++;
  }
  return PacingStatus{
      .Mode = pacer_.Mode(),
      .Measuring = pacer_.Measuring(),
      .RefreshHz = pacer_.RefreshHz(),
      .GameHz = pacer_.GameHz(),
      .FrameDelayMs = static_cast<double>(pacer_.FrameDelay().count()) / 1e6,
      .IntervalsMs = std::span<const float>(intervals_)
                         .subspan(static_cast<size_t>(newest - shown + 1), static_cast<size_t>(shown)),
      .Skipped = skipped_,
      .Doubled = doubled_,
      .Late = lateBefore_ + pacer_.Late(),
  };
}

pacing::Plan LoopPacing::Presented(pacing::Nanos now, int ticks) {
  if (pending_) {
    if (pending_->Mode != options_.Mode) {
      // Taken before the pacer is replaced, since its own count goes with it; Status adds the two.
      lateBefore_ += pacer_.Late();
      pacer_ = pacing::Pacer(*pending_);
    } else {
      // With the mode unchanged the pacer stays, and with it what it has measured.
      pacer_.SetFrameDelay(pending_->FrameDelay);
    }
    options_ = *pending_;
    pending_.reset();
  }
  if (lastPresent_) Note(now - *lastPresent_);
  lastPresent_ = now;
  Count(now, ticks);
  return pacer_.Decide(now);
}

// As the simulation counts them, once the pacing settled: ticks whose
// picture was never presented, and pictures held for more refreshes than a
// tick's share of them (where presents wait for a known refresh).
void LoopPacing::Count(pacing::Nanos now, int ticks) {
  // A repeated picture leaves lastPicture_ alone, so the time held spans all its presents.
  if (ticks == 0) return;
  const std::optional<pacing::Nanos> previous = lastPicture_;
  lastPicture_ = now;
  if (pacer_.Measuring()) return;
  skipped_ += ticks - 1;
  const double refreshHz = pacer_.RefreshHz();
  if (!previous || !Vsync() || refreshHz <= 0 ||
      refreshHz > 1e9 / static_cast<double>(pacing::Pacer::kShortestRefresh.count()))
    return;
  const double refreshes = static_cast<double>((now - *previous).count()) * refreshHz / 1e9;
  const double share = std::max(1.0, std::round(refreshHz / pacing::kGameHz));
  // At 120 Hz, with kGameHz at 60, the share is 2: a picture held 25 ms lasted 3 refreshes and
  // counts once, however long it stayed.
  if (std::llround(refreshes) > static_cast<long long>(share)) doubled_++;
}

void LoopPacing::Note(pacing::Nanos interval) {
  const float ms = static_cast<float>(static_cast<double>(interval.count()) / 1e6);
  intervals_[static_cast<size_t>(next_)] = intervals_[static_cast<size_t>(next_ + kIntervalRoom)] = ms;
  next_ = (next_ + 1) % kIntervalRoom;
  count_ = std::min(count_ + 1, kIntervalRoom);
}

}  // namespace platform::sdl
