#pragma once

namespace session {

// Host time, in ticks of 1/60 s, and what a tick may run.
inline constexpr int kCoinTicks = 4;          // how long the coin line is held low
inline constexpr int kRewindTicks = 3600;     // the rewind buffer keeps the last minute
inline constexpr int kFastForwardFrames = 4;  // board frames per tick while fast-forwarding

}  // namespace session
