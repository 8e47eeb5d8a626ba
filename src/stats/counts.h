#pragma once

#include <cstdint>

namespace stats {

// The seven play counters. The tracker keeps one set for the current game and
// one for the lifetime of the installation; the lifetime set is what
// "stats.json" holds, one key per field in this order.
struct Counts {
  int64_t Games = 0;        // games started (lifetime only)
  int64_t Lasers = 0;       // laser shots
  int64_t Bombs = 0;        // bombs dropped
  int64_t Targets = 0;      // targets hit
  int64_t ShipsLost = 0;    // ships lost
  int64_t BestScore = 0;    // highest score seen
  int64_t BestTargets = 0;  // most targets hit in one game (lifetime only)

  friend bool operator==(const Counts&, const Counts&) = default;
};

}  // namespace stats
