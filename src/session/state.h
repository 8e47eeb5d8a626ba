#pragma once

#include "board/snapshot.h"
#include "stats/tracker.h"

namespace session {

// The running machine between two ticks, as far as it changes what the
// machine does or what the statistics count: the whole board, what the
// statistics tracker has seen, and the coin pulse still to run. A save state
// holds one, the rewind buffer one per tick, an input recording the one it
// starts from.
struct SessionState {
  board::Snapshot Machine;
  stats::TrackerState Statistics;
  int CoinTicks = 0;  // ticks the coin line stays low
};

}  // namespace session
