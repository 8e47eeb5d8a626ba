#include "platform/sdl/clock.h"

#include <algorithm>

namespace platform::sdl {

int TickClock::Due(Clock::time_point now) {
  if (now < At(n_)) return 0;
  // Ticks whose time has come and that have not run. Tick k is due at
  // floor(k * 1e9 / 60) ns, which is at or before `since` exactly when
  // k * 1e9 < (since + 1) * 60.
  int64_t since = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start_).count();
  int64_t owed = ((since + 1) * kRate - 1) / 1'000'000'000 + 1 - n_;
  if (owed <= kMaxLag) return static_cast<int>(std::min<int64_t>(owed, kMaxPerFrame));
  // A stall: start counting again from now, with the one tick due at once.
  total_ += n_;
  n_ = 0;
  start_ = now;
  return 1;
}

}  // namespace platform::sdl
