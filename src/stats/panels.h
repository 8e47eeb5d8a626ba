#pragma once

#include "stats/counts.h"
#include "video/image.h"

namespace stats {

// Panel columns of the landscape canvas: the current game on the left, the
// lifetime totals on the right. A row's value ends at column + 68.
inline constexpr int kLeftPanelX = 5;
inline constexpr int kRightPanelX = 309;
inline constexpr int kValueEnd = 69;  // a value starts at column + kValueEnd - its width
inline constexpr int kRowStep = 7;

// Draws both statistics panels onto the 384 x 216 landscape canvas, between
// the HUD strips that the landscape composition put there; no background of
// their own: the current (or last) game's counters under a heading that says
// whether a game is running, and the lifetime counters (a tracker's Active,
// Game and Life). Allocates nothing.
void DrawPanels(video::Image& canvas, bool inGame, const Counts& game, const Counts& life);

}  // namespace stats
