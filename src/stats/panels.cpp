#include "stats/panels.h"

#include <cstdint>

#include "dipui/font.h"
#include "stats/num.h"
#include "stats/palette.h"
#include "stats/text.h"

namespace stats {

namespace {

// A label on the left of the panel column and its value right-aligned.
struct Rows {
  video::Image& img;
  int x;
  int y;

  void row(std::string_view label, std::string_view value, video::Color colour) {
    DrawText(img, x, y, label, kLabel);
    DrawText(img, x + kValueEnd - dipui::TextWidth(value), y, value, colour);
    y += kRowStep;
  }
};

}  // namespace

void DrawPanels(video::Image& canvas, const Tracker& t) {
  // The current game; between games the last one stays on show.
  DrawText(canvas, kLeftPanelX, 26, "RAIDLINE+", kPink);
  if (t.Active) {
    DrawText(canvas, kLeftPanelX, 35, "THIS GAME", kHighlight);
  } else {
    DrawText(canvas, kLeftPanelX, 35, "INSERT COIN", kInsertCoin);
  }
  Rows left{canvas, kLeftPanelX, 44};
  left.row("LASERS", Grouped(t.Game.Lasers).View(), kValue);
  left.row("BOMBS", Grouped(t.Game.Bombs).View(), kValue);
  left.row("TARGETS", Grouped(t.Game.Targets).View(), kValue);
  left.row("HIT RATE", HitRateText(t.Game).View(), kValue);
  left.row("SHIPS LOST", Grouped(t.Game.ShipsLost).View(), kValue);

  // The lifetime totals.
  DrawText(canvas, kRightPanelX, 46, "ALL TIME", kHighlight);
  Rows right{canvas, kRightPanelX, 55};
  right.row("GAMES", Grouped(t.Life.Games).View(), kValue);
  right.row("BEST", Grouped(t.Life.BestScore).View(), kHighlight);
  right.row("TARGETS", Grouped(t.Life.Targets).View(), kValue);
  right.row("HIT RATE", HitRateText(t.Life).View(), kValue);
  right.row("BEST GAME", Grouped(t.Life.BestTargets).View(), kValue);
  // Saturating: two counters read from a file could sum past the range.
  int64_t shots = 0;
  if (__builtin_add_overflow(t.Life.Lasers, t.Life.Bombs, &shots)) {
    shots = t.Life.Lasers > 0 ? INT64_MAX : INT64_MIN;
  }
  right.row("SHOTS", Grouped(shots).View(), kValue);
}

}  // namespace stats
