#pragma once

#include <chrono>
#include <cstdint>

namespace platform::sdl {

// The game's fixed tick: 60 per second by a steady clock, whatever the display
// refresh rate. Tick n is due at start + n/60 s. A frame that comes late runs
// the ticks it owes, at most kMaxPerFrame of them (the rest in the frames that
// follow), so that a short hiccup of the machine costs no game time. After a
// stall of more than kMaxLag ticks (a dragged window, a suspended laptop, a
// debugger) the lost time is forgotten instead of being raced through, and
// counting starts afresh from the present: a quarter of a second is also all
// the sound the audio queue holds, so catching up further would only play
// the game fast without being heard.
class TickClock {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kRate = 60;
  static constexpr int kMaxPerFrame = 4;
  static constexpr int kMaxLag = 15;

  explicit TickClock(Clock::time_point start) : start_(start) {}

  // How many ticks to run now: 0 while the next tick's time has not come.
  int Due(Clock::time_point now);
  // Marks one due tick as run.
  void Ran() { n_++; }
  // When the next tick is due.
  Clock::time_point Next() const { return At(n_); }
  // Ticks run since the start.
  int64_t Ticks() const { return total_ + n_; }

 private:
  Clock::time_point At(int64_t n) const {
    return start_ + std::chrono::nanoseconds(n * int64_t{1'000'000'000} / kRate);
  }

  Clock::time_point start_;
  int64_t n_ = 0;      // ticks run since start_
  int64_t total_ = 0;  // ticks run before the last restart
};

}  // namespace platform::sdl
