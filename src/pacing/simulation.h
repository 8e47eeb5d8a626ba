#pragma once

// The pacer, the rate control, the resampler and a sound queue driven by a
// simulated display and sound card instead of real time, so that what the
// player would see and hear can be measured, deterministically, in tests, a
// benchmark and raidline-headless --pacing-sim.
//
// The display refreshes at RefreshHz, each vertical blank moved by up to
// +/-JitterUs from its place (a fixed seed). In display, clock and auto
// modes a present waits for the first vertical blank after the picture was
// finished, and shows it from there; in free mode the display follows the
// game (variable refresh, at most RefreshHz). A tick and its draw take CostUs,
// jittered by up to +/-20 %. The sound card plays 48000 frames a second off
// by CardPpm, taking kCardPeriodFrames at a time from the queue; the game
// makes 800 frames per tick, resampled by the rate control's ratio.
//
// The queue is modelled as a count of frames (the cabinet's AudioRing needs
// the cabinet): dropped when over its limit (the latency and 180 ms, as the
// cabinet's), silence when a period finds less than it needs. The player
// starts a quarter of a second in, with the queue at its target, once the
// frame delay has settled.
//
// Latency: keys come at seeded instants; input is read at the start of a
// tick, and a key read by tick n shows in the picture of tick
// n + TicksToShowKey - 1 - RunAhead (no earlier than n's own). The latency is
// from the key to the first vertical blank that shows that picture or a
// later one.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "common/error.h"
#include "pacing/pacer.h"

namespace pacing {

inline constexpr int kSimulatedSampleRate = 48000;
inline constexpr int kCardPeriodFrames = 240;
// The first seconds settle (auto measures, the queue finds its level): no
// figure counts them.
inline constexpr Nanos kSettleTime = std::chrono::seconds(2);

struct SimulationOptions {
  double RefreshHz = 60;
  int JitterUs = 0;
  int CardPpm = 0;
  int CostUs = 1500;
  SyncMode Sync = SyncMode::kAuto;
  std::optional<Nanos> FrameDelay;  // absent: auto
  int RunAhead = 0;
  // Ticks to run after the settling time.
  int64_t Ticks = 36000;
  // Ticks from the one that reads a key to the one whose picture shows it,
  // counting both: the game's own lag. The self-test game moves its ship in
  // the picture of the tick after the one that read the stick, hence 2 (1
  // with run-ahead 1, in raidline-headless's pictures).
  int TicksToShowKey = 2;
  int LatencyMs = 70;
  // Off: the sound goes to the queue at the game's rate (the build before
  // rate control), for comparison.
  bool RateControl = true;
  uint64_t Seed = 1;
};

struct SimulationReport {
  SyncMode Mode = SyncMode::kClock;
  double RefreshHz = 0;
  int64_t Ticks = 0;
  int64_t Skipped = 0;                    // pictures never shown
  int64_t Doubled = 0;                    // pictures shown for more refreshes than the display's refreshes per tick
  int64_t Late = 0;                       // ticks that finished after the vertical blank meant for them
  int64_t Underruns = 0;                  // sound card periods that found the queue short
  int64_t Dropped = 0;                    // values (left and right) dropped from a full queue
  double MaxRateAdjustPct = 0;            // the largest departure of the ratio from 1
  double MaxDynamicAdjustPct = 0;         // the largest of its steered part alone
  double FillMinPct = 0, FillMaxPct = 0;  // the queue's fill over its target
  double LatencyMeanMs = 0, LatencyP99Ms = 0;
  int64_t Keys = 0;
  // Pictures by the refreshes each was shown for: Held[r], r from 1 to 7,
  // Held[8] for 8 or more.
  std::array<int64_t, 9> Held{};
  double FrameDelayMs = 0;  // at the end
};

// What a simulation refuses, said in one line: a refresh outside 20 to
// 1000 Hz, a jitter of a quarter refresh or more (or below 0), a sound card
// off by more than 10000 ppm, a cost outside 1 us to 1 s, run-ahead outside
// 0 to 2, a negative tick count.
std::optional<common::Error> CheckSimulation(const SimulationOptions& options);

std::expected<SimulationReport, common::Error> Simulate(const SimulationOptions& options);

// The one line raidline-headless prints: "pacing: mode=display ...".
std::string FormatReport(const SimulationReport& report);

}  // namespace pacing
