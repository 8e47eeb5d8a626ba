#pragma once

// The pacer: when the game's ticks run, decided at each return from a
// present (a vertical blank, where presents wait for one) from the measured
// refresh interval, the observed cost of a tick and its draw, and the sync
// mode. Pure logic: it has no clock of its own and never sleeps; every time
// is given by the caller as nanoseconds on one steady clock since an epoch of
// the caller's choice.
//
// Not done here: telling whether presents wait on a variable-refresh display
// (free is the user's choice, never auto's), and the present itself.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pacing {

using Nanos = std::chrono::nanoseconds;

// How the game is paced (the setting "Sync").
enum class SyncMode {
  kAuto,     // measures the display, then display where a multiple of 60 Hz fits, else clock
  kDisplay,  // one tick every k refreshes, k * 60 Hz within 1.5 %; clock where none fits
  kClock,    // 60.000 Hz by the wall clock, presented with vsync
  kFree,     // 60.000 Hz by the wall clock, presented at once (variable-refresh displays)
};

std::optional<SyncMode> SyncModeByName(std::string_view name);  // "auto", "display", "clock", "free"
std::string_view SyncModeName(SyncMode mode);

// The game's own rate, and how far from a multiple of it a display may be for
// the game to follow the display.
inline constexpr double kGameHz = 60.0;
inline constexpr double kDisplayTolerance = 0.015;
// The highest k of "one tick every k refreshes" (240 Hz).
inline constexpr int kMaxRefreshesPerTick = 4;
// The frame delay a user may set, and the delay's safety margin under auto.
inline constexpr Nanos kMaxFrameDelay = std::chrono::milliseconds(14);
inline constexpr Nanos kFrameDelayMargin = std::chrono::microseconds(1500);

struct PacerOptions {
  SyncMode Mode = SyncMode::kAuto;
  // The frame delay: absent is auto, else 0 to kMaxFrameDelay.
  std::optional<Nanos> FrameDelay;
};

// What to do after a present returned: wait until StartAt, run Ticks ticks
// (each reads input, runs the board, draws), then present. By the clock a
// plan has a tick, at once or when the next is due, except while the
// refresh is measured: then the present comes at every refresh, with a tick
// or not. In display pacing the refreshes between two ticks have none.
struct Plan {
  int Ticks = 0;
  Nanos StartAt{};
};

// Clock pacing's rules: tick n is due at start + n/60 s, whatever the
// display's refresh. A late frame runs the ticks it owes, at most
// kMaxPerFrame of them (the rest in the frames that follow), so that a short
// hiccup of the machine costs no game time. After a stall of more than
// kMaxLag ticks (a dragged window, a suspended laptop, a debugger) the lost
// time is forgotten and counting starts again from the present: a quarter of
// a second is also all the sound the queue holds, so catching up further
// would only play the game fast without being heard.
class WallClockTicks {
 public:
  static constexpr int kMaxPerFrame = 4;
  static constexpr int kMaxLag = 15;

  void Restart(Nanos now) {
    total_ += n_;
    n_ = 0;
    start_ = now;
  }
  // How many ticks are due at now, marked as run.
  int TakeDue(Nanos now);
  // When the next tick is due.
  Nanos Next() const { return At(n_); }
  // Ticks taken since the start.
  int64_t Ticks() const { return total_ + n_; }

 private:
  Nanos At(int64_t n) const { return start_ + Nanos(n * int64_t{1'000'000'000} / 60); }

  Nanos start_{};
  int64_t n_ = 0;
  int64_t total_ = 0;
};

class Pacer {
 public:
  // Presents are timed for this long before auto or display chooses.
  static constexpr Nanos kMeasureTime = std::chrono::milliseconds(1500);
  // Present intervals shorter than this mean presents do not wait.
  static constexpr Nanos kShortestRefresh = std::chrono::microseconds(2500);
  // The window of tick costs the auto frame delay reads (its 99th percentile).
  static constexpr int kCostWindow = 240;

  explicit Pacer(PacerOptions options);

  // A present returned at now. Returns what to run before the next one.
  Plan Decide(Nanos now);
  // One tick and its draw took cost.
  void Observe(Nanos cost);
  // Measures the display again (the window moved to another one): paced by
  // the clock meanwhile.
  void Remeasure(Nanos now);
  // A new frame delay setting (absent: auto), from the next plan on.
  void SetFrameDelay(std::optional<Nanos> delay) { options_.FrameDelay = delay; }

  // The pacing in effect: display, clock or free. Auto and display pace by
  // the clock while they measure.
  SyncMode Mode() const { return mode_; }
  bool Measuring() const { return measuring_; }
  // The measured refresh rate, 0 before a measurement ended.
  double RefreshHz() const;
  // k of "one tick every k refreshes" in display pacing, else 1.
  int RefreshesPerTick() const { return refreshesPerTick_; }
  // The game's rate as paced: the display's refresh / k in display pacing,
  // 60 Hz otherwise.
  double GameHz() const;
  // The frame delay: in display pacing, and while auto or display measure;
  // 0 by the clock.
  Nanos FrameDelay() const;
  // Presents that came a refresh or more later than planned in display
  // pacing: a tick did not finish before its vertical blank.
  int64_t Late() const { return late_; }

 private:
  void Measure(Nanos interval, Nanos now);
  void Choose();
  Plan DecideDisplay(Nanos interval, Nanos now);
  Nanos CostPercentile() const;
  Nanos ShortestInterval() const;

  PacerOptions options_;
  SyncMode mode_;
  WallClockTicks clock_;
  bool measuring_ = true;
  Nanos measureStart_{};
  std::optional<Nanos> lastPresent_;
  // Present intervals of the measurement.
  static constexpr int kMaxIntervals = 512;
  std::array<int64_t, kMaxIntervals> intervals_{};
  int intervalCount_ = 0;
  static constexpr int kPresentsIgnored = 3;
  static constexpr int kIntervalsBeforeDelay = 4;
  int measured_ = 0;  // presents since the measurement began
  Nanos refresh_{};   // the measured refresh interval
  int refreshesPerTick_ = 1;
  int64_t refreshCount_ = 0;  // refreshes since display pacing began
  bool ticked_ = false;       // the last plan ran a tick in display pacing
  std::array<int64_t, kCostWindow> costs_{};
  int64_t costCount_ = 0;
  Nanos backoff_{};  // taken off the auto delay after late frames, given back slowly
  int64_t late_ = 0;
};

}  // namespace pacing
