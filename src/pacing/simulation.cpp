#include "pacing/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "pacing/rate_control.h"
#include "pacing/resampler.h"

namespace pacing {

namespace {

constexpr int kFramesPerTick = kSimulatedSampleRate / 60;
constexpr int kQueueSlackMs = 180;  // over the latency, as the cabinet's queue
constexpr double kCostJitter = 0.2;
constexpr Nanos kPlayerStart = std::chrono::milliseconds(250);

// One value in [0, 1) for each (stream, index): the same numbers for the same
// seed on every system and in every mode, so that the modes are compared on
// the same costs, the same keys and the same display.
double Uniform(uint64_t seed, uint64_t stream, uint64_t index) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ull + stream * 0xD1B54A32D192ED03ull + index * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

enum Stream : uint64_t { kVblank = 1, kCost = 2, kKey = 3, kPhase = 4 };

struct Key {
  Nanos At;
  int64_t Picture = -1;  // the first picture that shows it, once a tick read it
};

// The run: the display and sound card it simulates and the program's side
// of them (pacer, rate control, resampler, queue), with the figures.
class Run {
 public:
  Run(const SimulationOptions& options, std::unique_ptr<Resampler> resampler)
      : options_(options),
        pacer_(PacerOptions{.Mode = options.Sync, .FrameDelay = options.FrameDelay}),
        rate_(RateControlOptions{.TargetFrames = TargetFrames(options)}),
        resampler_(std::move(resampler)),
        refresh_(1e9 / options.RefreshHz),
        phase_(Uniform(options.Seed, kPhase, 0)),
        cardPeriod_(1e9 * kCardPeriodFrames / (kSimulatedSampleRate * (1 + options.CardPpm * 1e-6))),
        target_(TargetFrames(options)),
        limit_(int64_t{kSimulatedSampleRate} * (options.LatencyMs + kQueueSlackMs) / 1000),
        fill_(0),
        sound_(2 * kFramesPerTick) {
    expectedHold_ = std::max<int64_t>(1, std::llround(options.RefreshHz / kGameHz));
    for (int i = 0; i < kFramesPerTick; i++) {
      sound_[2 * i] = sound_[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 48000));
    }
    keys_.reserve(static_cast<size_t>(std::min<int64_t>(options.Ticks / 20 + 64, 1 << 16)));
    latencies_.reserve(keys_.capacity());
  }

  SimulationReport Go();

 private:
  static int64_t TargetFrames(const SimulationOptions& options) {
    return int64_t{kSimulatedSampleRate} * options.LatencyMs / 2000;
  }
  bool Settled(Nanos t) const { return t >= kSettleTime; }
  Nanos Vblank(int64_t i) const {
    const double jitter = options_.JitterUs * 1000.0 * (2 * Uniform(options_.Seed, kVblank, i) - 1);
    return Nanos(std::llround(refresh_ * (static_cast<double>(i) + phase_) + jitter));
  }
  bool Done() const { return report_.Ticks >= options_.Ticks; }

  void RunVsynced();
  void RunFree();
  Nanos Tick(Nanos start);
  void Card(Nanos until);
  void Show(int64_t picture, Nanos at, int64_t refreshes);
  void Hold(int64_t refreshes, Nanos at);

  const SimulationOptions& options_;
  Pacer pacer_;
  RateControl rate_;
  std::unique_ptr<Resampler> resampler_;
  double refresh_;     // ns
  double phase_;       // of the first vertical blank after the start, in refreshes
  double cardPeriod_;  // ns
  int64_t target_, limit_, fill_;
  int64_t pulls_ = 0;
  bool playing_ = false;
  double cardStart_ = 0;  // ns
  int64_t expectedHold_;
  double ratio_ = 1;
  std::vector<float> sound_;
  int64_t ticks_ = 0;   // ticks run, settling included
  int64_t shown_ = -1;  // the picture on the display
  std::vector<Key> keys_;
  size_t keysRead_ = 0, keysShown_ = 0;
  std::vector<double> latencies_;  // ms
  double fillMin_ = 1e18, fillMax_ = -1e18;
  SimulationReport report_;
};

Nanos Run::Tick(Nanos start) {
  // The keys pressed by now are read by this tick.
  for (;;) {
    const Nanos last = keys_.empty() ? Nanos{} : keys_.back().At;
    const Nanos next = last + Nanos(std::llround((300 + 700 * Uniform(options_.Seed, kKey, keys_.size())) * 1e6));
    if (next > start) break;
    keys_.push_back({next});
  }
  const int64_t shows = ticks_ + std::max(0, options_.TicksToShowKey - 1 - options_.RunAhead);
  for (; keysRead_ < keys_.size(); keysRead_++) keys_[keysRead_].Picture = shows;

  const double jitter = kCostJitter * (2 * Uniform(options_.Seed, kCost, static_cast<uint64_t>(ticks_)) - 1);
  const Nanos cost = Nanos(std::llround(options_.CostUs * 1000.0 * (1 + jitter)));
  const Nanos end = start + cost;
  pacer_.Observe(cost);
  if (Settled(start)) report_.Ticks++;
  ticks_++;

  // The tick's sound goes to the queue as it ends.
  Card(end);
  rate_.SetSkew(kGameHz / pacer_.GameHz());
  const std::span<const float> out = resampler_->Process(sound_, ratio_);
  fill_ += static_cast<int64_t>(out.size() / 2);
  if (!playing_) fill_ = std::min(fill_, target_ - kFramesPerTick);
  if (fill_ > limit_) {
    if (Settled(end)) report_.Dropped += 2 * (fill_ - limit_);
    fill_ = limit_;
  }
  if (Settled(end)) {
    fillMin_ = std::min(fillMin_, static_cast<double>(fill_));
    fillMax_ = std::max(fillMax_, static_cast<double>(fill_));
    report_.MaxRateAdjustPct = std::max(report_.MaxRateAdjustPct, std::abs(ratio_ - 1) * 100);
    if (options_.RateControl) {
      report_.MaxDynamicAdjustPct = std::max(report_.MaxDynamicAdjustPct, std::abs(rate_.Adjust()) * 100);
    }
  }
  // The rate control steers from when the player plays.
  if (options_.RateControl) ratio_ = playing_ ? rate_.Update(fill_) : rate_.Ratio();
  return end;
}

// The sound card's periods up to until. The player starts at the first
// tick's end after kPlayerStart, with the queue at its target: before that
// the queue only fills, up to its target (the frame delay settles meanwhile,
// and moving the ticks later in the refresh would cost the queue as much).
void Run::Card(Nanos until) {
  if (!playing_) {
    if (until < kPlayerStart) return;
    playing_ = true;
    fill_ = std::max<int64_t>(fill_, target_ - kFramesPerTick);
    cardStart_ = static_cast<double>(until.count());
  }
  for (;;) {
    const Nanos at = Nanos(std::llround(cardStart_ + cardPeriod_ * static_cast<double>(pulls_ + 1)));
    if (at > until) return;
    pulls_++;
    if (fill_ < kCardPeriodFrames && Settled(at)) report_.Underruns++;
    fill_ = std::max<int64_t>(0, fill_ - kCardPeriodFrames);
  }
}

// Picture `picture` shows from at, after the one before was shown for
// refreshes; the keys it answers are timed.
void Run::Show(int64_t picture, Nanos at, int64_t refreshes) {
  if (shown_ >= 0) Hold(refreshes, at);
  shown_ = picture;
  for (; keysShown_ < keysRead_ && keys_[keysShown_].Picture <= picture; keysShown_++) {
    if (Settled(keys_[keysShown_].At))
      latencies_.push_back(static_cast<double>((at - keys_[keysShown_].At).count()) / 1e6);
  }
}

void Run::Hold(int64_t refreshes, Nanos at) {
  if (!Settled(at)) return;
  report_.Held[static_cast<size_t>(std::clamp<int64_t>(refreshes, 1, 8))]++;
  if (refreshes > expectedHold_) report_.Doubled++;
}

// The program starts at 0, between two vertical blanks; each present waits
// for the first vertical blank after its picture is done.
void Run::RunVsynced() {
  Nanos now{};
  int64_t vblank = -1, shownAt = 0;  // the last vertical blank a present returned at
  while (!Done()) {
    const bool display = pacer_.Mode() == SyncMode::kDisplay;
    const Plan plan = pacer_.Decide(now);
    Nanos t = std::max(now, plan.StartAt);
    int ran = 0;
    for (; ran < plan.Ticks && !Done(); ran++) t = Tick(t);
    const int64_t planned = vblank;
    int64_t next = vblank + 1;
    while (Vblank(next) < t) next++;
    now = Vblank(next);
    vblank = next;
    if (ran == 0) continue;
    if (Settled(t)) report_.Skipped += ran - 1;
    // In display pacing the tick was meant for the vertical blank after the
    // one it was planned at.
    if (display && next > planned + 1 && Settled(t)) report_.Late++;
    Show(ticks_ - 1, now, next - shownAt);
    shownAt = next;
  }
}

// A variable-refresh display shows each picture as it is presented, at most
// RefreshHz.
void Run::RunFree() {
  Nanos now{}, refreshed = Nanos(-1'000'000'000);
  while (!Done()) {
    const Plan plan = pacer_.Decide(now);
    Nanos t = std::max(now, plan.StartAt);
    int ran = 0;
    for (; ran < plan.Ticks && !Done(); ran++) t = Tick(t);
    if (ran == 0) {  // never in free pacing, which always has a tick due at its start
      now += Nanos(1'000'000);
      continue;
    }
    if (Settled(t)) report_.Skipped += ran - 1;
    refreshed = std::max(t, refreshed + Nanos(std::llround(refresh_)));
    Show(ticks_ - 1, refreshed, 1);
    now = refreshed;
  }
}

SimulationReport Run::Go() {
  if (options_.Sync == SyncMode::kFree) {
    RunFree();
  } else {
    RunVsynced();
  }
  report_.Mode = pacer_.Mode();
  report_.RefreshHz = pacer_.RefreshHz();
  if (fillMax_ >= 0) {
    report_.FillMinPct = fillMin_ * 100 / static_cast<double>(target_);
    report_.FillMaxPct = fillMax_ * 100 / static_cast<double>(target_);
  }
  report_.Keys = static_cast<int64_t>(latencies_.size());
  if (!latencies_.empty()) {
    double sum = 0;
    for (double l : latencies_) sum += l;
    report_.LatencyMeanMs = sum / static_cast<double>(latencies_.size());
    std::sort(latencies_.begin(), latencies_.end());
    report_.LatencyP99Ms = latencies_[(latencies_.size() - 1) * 99 / 100];
  }
  report_.FrameDelayMs = static_cast<double>(pacer_.FrameDelay().count()) / 1e6;
  return report_;
}

}  // namespace

std::optional<common::Error> CheckSimulation(const SimulationOptions& options) {
  auto refused = [](const char* what) { return common::Error{.Message = what}; };
  if (!(options.RefreshHz >= 20 && options.RefreshHz <= 1000)) return refused("the refresh must be 20 to 1000 Hz");
  if (options.JitterUs < 0 || options.JitterUs * 1000.0 * 4 >= 1e9 / options.RefreshHz)
    return refused("the jitter must be at least 0 and under a quarter of a refresh");
  if (std::abs(options.CardPpm) > 10000) return refused("the sound card may be off by at most 10000 ppm");
  if (options.CostUs < 1 || options.CostUs > 1'000'000) return refused("the cost must be 1 us to 1 s");
  if (options.RunAhead < 0 || options.RunAhead > 2) return refused("run-ahead must be 0, 1 or 2");
  if (options.FrameDelay && (*options.FrameDelay < Nanos{} || *options.FrameDelay > kMaxFrameDelay))
    return refused("the frame delay must be 0 to 14 ms");
  if (options.Ticks < 0) return refused("the ticks to run must be at least 0");
  return std::nullopt;
}

std::expected<SimulationReport, common::Error> Simulate(const SimulationOptions& options) {
  if (auto refused = CheckSimulation(options)) return std::unexpected(*refused);
  auto resampler = Resampler::Create(kFramesPerTick, 1.03);
  if (!resampler) return std::unexpected(resampler.error());
  return Run(options, std::move(*resampler)).Go();
}

std::string FormatReport(const SimulationReport& r) {
  char line[512];
  std::snprintf(line, sizeof line,
                "pacing: mode=%s refresh_hz=%.3f ticks=%lld skipped=%lld doubled=%lld late=%lld underruns=%lld "
                "dropped=%lld max_rate_adjust_pct=%.2f fill_min_pct=%.0f fill_max_pct=%.0f latency_mean_ms=%.1f "
                "latency_p99_ms=%.1f",
                std::string(SyncModeName(r.Mode)).c_str(), r.RefreshHz, static_cast<long long>(r.Ticks),
                static_cast<long long>(r.Skipped), static_cast<long long>(r.Doubled), static_cast<long long>(r.Late),
                static_cast<long long>(r.Underruns), static_cast<long long>(r.Dropped), r.MaxRateAdjustPct,
                r.FillMinPct, r.FillMaxPct, r.LatencyMeanMs, r.LatencyP99Ms);
  return line;
}

}  // namespace pacing
