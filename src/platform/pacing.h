#pragma once

#include <cstdint>
#include <span>

#include "pacing/pacer.h"

namespace platform {

// How the loop paces the game now, as the program shows it to the player.
struct PacingStatus {
  pacing::SyncMode Mode = pacing::SyncMode::kClock;  // in effect: display, clock or free
  bool Measuring = false;                            // auto or display still timing the presents
  double RefreshHz = 0;                              // measured; 0 before a measurement ended
  double GameHz = pacing::kGameHz;                   // the game's rate as paced
  double FrameDelayMs = 0;                           // in effect
  // The intervals between presents over about the last two seconds, in
  // milliseconds, oldest first; valid until the loop's next present.
  std::span<const float> IntervalsMs;
  int64_t Skipped = 0;  // ticks whose picture was never presented
  int64_t Doubled = 0;  // pictures held for more refreshes than their tick's share
  int64_t Late = 0;     // ticks that missed their vertical blank (display pacing)
};

// The loop's pacing: what the program sets of it and reads from it.
class Pacing {
 public:
  virtual ~Pacing() = default;
  // Takes effect at the next present; a change of mode measures the display
  // again where the mode measures it.
  virtual void Configure(const pacing::PacerOptions& options) = 0;
  virtual PacingStatus Status() const = 0;
};

}  // namespace platform
