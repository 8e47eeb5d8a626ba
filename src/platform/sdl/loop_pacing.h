#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pacing/pacer.h"
#include "platform/pacing.h"

namespace platform::sdl {

// The window loop's pacing: the pacer the loop asks after each present, the
// configuration the program gives it (taken up at the next present, with a new
// pacer when the mode changes), and what the loop reports of it. Pure logic,
// no SDL: the loop hands it every time as nanoseconds of one steady clock.
class LoopPacing : public platform::Pacing {
 public:
  // Present intervals kept for the status: room for two seconds at 240 Hz.
  static constexpr int kIntervalRoom = 512;
  // The span of the intervals the status shows.
  static constexpr double kShownMs = 2000;

  LoopPacing() : pacer_(options_) {}

  void Configure(const pacing::PacerOptions& options) override { pending_ = options; }
  PacingStatus Status() const override;

  // A present returned at now, after the one before showed a picture made by
  // ticks ticks (0: the same picture again). Returns what to run next.
  pacing::Plan Presented(pacing::Nanos now, int ticks);
  // One tick and its draw took cost.
  void Observe(pacing::Nanos cost) { pacer_.Observe(cost); }
  // The window moved to another display, or a display changed: measures again.
  void Remeasure(pacing::Nanos now) { pacer_.Remeasure(now); }
  // Presents wait for the vertical blank (all modes but free).
  bool Vsync() const { return options_.Mode != pacing::SyncMode::kFree; }
  // Ticks start at a precise time (the frame delay after a vertical blank)
  // in display pacing; by the clock a millisecond late costs nothing.
  bool Precise() const { return pacer_.Mode() == pacing::SyncMode::kDisplay; }

 private:
  void Count(pacing::Nanos now, int ticks);
  void Note(pacing::Nanos interval);

  pacing::PacerOptions options_;
  std::optional<pacing::PacerOptions> pending_;
  pacing::Pacer pacer_;
  std::optional<pacing::Nanos> lastPresent_;
  std::optional<pacing::Nanos> lastPicture_;  // when the latest new picture was presented
  // The intervals, each written twice (at i and i + kIntervalRoom), so that
  // the newest ones always lie side by side, oldest first, for the status.
  std::array<float, 2 * kIntervalRoom> intervals_{};
  int next_ = 0;   // where the next interval goes
  int count_ = 0;  // intervals kept, up to kIntervalRoom
  int64_t skipped_ = 0, doubled_ = 0;
  int64_t lateBefore_ = 0;  // late frames of the pacers replaced
};

}  // namespace platform::sdl
