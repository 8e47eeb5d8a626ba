#include "pacing/pacer.h"

#include <algorithm>
#include <cmath>

namespace pacing {

namespace {

constexpr std::array<std::string_view, 4> kModeNames = {"auto", "display", "clock", "free"};

// The auto delay stays at 0 until this many costs were seen.
constexpr int kCostsBeforeDelay = 8;
// Taken off the auto delay at once after a late frame, and given back at this
// much per second of refreshes.
constexpr Nanos kLateBackoff = std::chrono::milliseconds(2);
constexpr double kBackoffReturnPerSecond = 0.00025;  // seconds of delay per second

}  // namespace

std::optional<SyncMode> SyncModeByName(std::string_view name) {
  for (size_t i = 0; i < kModeNames.size(); i++) {
    if (kModeNames[i] == name) return static_cast<SyncMode>(i);
  }
  return std::nullopt;
}

std::string_view SyncModeName(SyncMode mode) { return kModeNames[static_cast<size_t>(mode)]; }

int WallClockTicks::TakeDue(Nanos now) {
  if (now < At(n_)) return 0;
  // Tick k is due at floor(k * 1e9 / 60) ns, which is at or before `since`
  // exactly when k * 1e9 < (since + 1) * 60.
  const int64_t since = (now - start_).count();
  const int64_t owed = ((since + 1) * 60 - 1) / 1'000'000'000 + 1 - n_;
  if (owed <= kMaxLag) {
    const int due = static_cast<int>(std::min<int64_t>(owed, kMaxPerFrame));
    n_ += due;
    return due;
  }
  // A stall: start counting again from now, with the one tick due at once.
  Restart(now);
  n_ = 1;
  return 1;
}

Pacer::Pacer(PacerOptions options) : options_(options), mode_(options.Mode) {
  if (mode_ == SyncMode::kAuto || mode_ == SyncMode::kDisplay) mode_ = SyncMode::kClock;
}

double Pacer::RefreshHz() const { return refresh_.count() > 0 ? 1e9 / static_cast<double>(refresh_.count()) : 0; }

double Pacer::GameHz() const { return mode_ == SyncMode::kDisplay ? RefreshHz() / refreshesPerTick_ : kGameHz; }

Plan Pacer::Decide(Nanos now) {
  if (!lastPresent_) clock_.Restart(now);
  const Nanos interval = lastPresent_ ? now - *lastPresent_ : Nanos{};
  if (measuring_) Measure(interval, now);
  lastPresent_ = now;
  if (mode_ == SyncMode::kDisplay) return DecideDisplay(interval, now);
  // While measuring, a present at every refresh, with the ticks due by then
  // (none on some), so that the presents' times are the refresh's.
  if (measuring_ && mode_ != SyncMode::kFree) return {clock_.TakeDue(now), now + FrameDelay()};
  // By the clock: the ticks due now, or else the next one when it is due.
  const Nanos start = std::max(now, clock_.Next());
  return {clock_.TakeDue(start), start};
}

// The first presents of a measurement are left out: the one at the start
// (or when the window moved) comes at no particular time.
void Pacer::Measure(Nanos interval, Nanos now) {
  if (++measured_ <= kPresentsIgnored) {
    measureStart_ = now;
    return;
  }
  if (intervalCount_ < kMaxIntervals) intervals_[intervalCount_++] = interval.count();
  if (now - measureStart_ >= kMeasureTime) Choose();
}

// The refresh interval is the slope of the presents' times over their
// refresh counts (an interval of two refreshes counting as two, by the
// median interval), fitted by least squares: precise to well under 0.01 %
// after a second even when each present comes up to half a millisecond off,
// enough to tell 59.94 Hz from 60.00 Hz. Intervals far below any display's
// refresh mean presents that do not wait.
void Pacer::Choose() {
  measuring_ = false;
  if (intervalCount_ == 0) return;
  std::array<int64_t, kMaxIntervals> sorted = intervals_;
  auto* const middle = sorted.begin() + intervalCount_ / 2;
  std::nth_element(sorted.begin(), middle, sorted.begin() + intervalCount_);
  const double median = static_cast<double>(std::max<int64_t>(*middle, 1));
  // Points (refreshes, time) from the first present, (0, 0).
  double x = 0, y = 0, sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  const double n = intervalCount_ + 1;
  for (int i = 0; i < intervalCount_; i++) {
    x += std::max(1.0, std::round(static_cast<double>(intervals_[i]) / median));
    y += static_cast<double>(intervals_[i]);
    sumX += x, sumY += y, sumXX += x * x, sumXY += x * y;
  }
  const double spread = n * sumXX - sumX * sumX;
  refresh_ = Nanos(std::llround(spread > 0 ? (n * sumXY - sumX * sumY) / spread : median));
  if (options_.Mode != SyncMode::kAuto && options_.Mode != SyncMode::kDisplay) return;
  if (refresh_ < kShortestRefresh) return;
  const double hz = RefreshHz();
  for (int k = 1; k <= kMaxRefreshesPerTick; k++) {
    if (std::abs(hz / (kGameHz * k) - 1) <= kDisplayTolerance) {
      mode_ = SyncMode::kDisplay;
      refreshesPerTick_ = k;
      refreshCount_ = 0;
      ticked_ = false;
      return;
    }
  }
}

void Pacer::Remeasure(Nanos now) {
  measuring_ = true;
  intervalCount_ = 0;
  measured_ = 0;
  if (mode_ == SyncMode::kDisplay) {
    mode_ = SyncMode::kClock;
    refreshesPerTick_ = 1;
    clock_.Restart(now);
  }
}

// One tick on the refresh just before each k-th: at 60 Hz every refresh, at
// 120 Hz every other one. A present a refresh or more later than the one
// after the last means the tick ran past its vertical blank.
Plan Pacer::DecideDisplay(Nanos interval, Nanos now) {
  const int64_t elapsed =
      std::max<int64_t>(1, std::llround(static_cast<double>(interval.count()) / static_cast<double>(refresh_.count())));
  const Nanos returned = Nanos(std::llround(static_cast<double>(refresh_.count() * elapsed) * kBackoffReturnPerSecond));
  backoff_ = std::max(Nanos{}, backoff_ - returned);
  if (ticked_ && elapsed > 1) {
    late_++;
    if (!options_.FrameDelay) backoff_ = std::min(backoff_ + kLateBackoff, refresh_);
  }
  refreshCount_ += elapsed;
  ticked_ = refreshCount_ % refreshesPerTick_ == refreshesPerTick_ - 1;
  return {ticked_ ? 1 : 0, now + FrameDelay()};
}

void Pacer::Observe(Nanos cost) { costs_[costCount_++ % kCostWindow] = cost.count(); }

Nanos Pacer::CostPercentile() const {
  const int n = static_cast<int>(std::min<int64_t>(costCount_, kCostWindow));
  std::array<int64_t, kCostWindow> sorted = costs_;
  auto* const at = sorted.begin() + (n - 1) * 99 / 100;
  std::nth_element(sorted.begin(), at, sorted.begin() + n);
  return Nanos(*at);
}

// Auto: as late in the refresh as the slowest ticks allow, less a margin for
// the refresh's own jitter, and less what late frames took back. While auto
// or display measures, the ticks already start as late as the shortest
// refresh seen so far allows, so that the sound's production does not jump
// later when display pacing begins (the queue would lose that much at once).
Nanos Pacer::FrameDelay() const {
  const bool displayPaced = mode_ == SyncMode::kDisplay ||
                            (measuring_ && (options_.Mode == SyncMode::kAuto || options_.Mode == SyncMode::kDisplay));
  if (!displayPaced) return Nanos{};
  if (options_.FrameDelay) return std::clamp(*options_.FrameDelay, Nanos{}, kMaxFrameDelay);
  const Nanos refresh = mode_ == SyncMode::kDisplay ? refresh_ : ShortestInterval();
  if (costCount_ < kCostsBeforeDelay || refresh <= Nanos{}) return Nanos{};
  return std::clamp(refresh - CostPercentile() - kFrameDelayMargin - backoff_, Nanos{}, kMaxFrameDelay);
}

Nanos Pacer::ShortestInterval() const {
  if (intervalCount_ < kIntervalsBeforeDelay) return Nanos{};
  return Nanos(*std::min_element(intervals_.begin(), intervals_.begin() + intervalCount_));
}

}  // namespace pacing
