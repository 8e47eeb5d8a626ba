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
  video::Image& Canvas;
  int X;
  int Y;

  void Row(std::string_view label, std::string_view value, video::Color colour) {
    DrawText(Canvas, X, Y, label, kLabel);
    DrawText(Canvas, X + kValueEnd - dipui::TextWidth(value), Y, value, colour);
    Y += kRowStep;
  }
};

}  // namespace

void DrawPanels(video::Image& canvas, bool inGame, const Counts& game, const Counts& life) {
  // The current game; between games the last one stays on show.
  DrawText(canvas, kLeftPanelX, 26, "RAIDLINE+", kPink);
  if (inGame) {
    DrawText(canvas, kLeftPanelX, 35, "THIS GAME", kHighlight);
  } else {
    DrawText(canvas, kLeftPanelX, 35, "INSERT COIN", kInsertCoin);
  }
  Rows left{canvas, kLeftPanelX, 44};
  left.Row("LASERS", Grouped(game.Lasers).View(), kValue);
  left.Row("BOMBS", Grouped(game.Bombs).View(), kValue);
  left.Row("TARGETS", Grouped(game.Targets).View(), kValue);
  left.Row("HIT RATE", HitRateText(game).View(), kValue);
  left.Row("SHIPS LOST", Grouped(game.ShipsLost).View(), kValue);

  // The lifetime totals.
  DrawText(canvas, kRightPanelX, 46, "ALL TIME", kHighlight);
  Rows right{canvas, kRightPanelX, 55};
  right.Row("GAMES", Grouped(life.Games).View(), kValue);
  right.Row("BEST", Grouped(life.BestScore).View(), kHighlight);
  right.Row("TARGETS", Grouped(life.Targets).View(), kValue);
  right.Row("HIT RATE", HitRateText(life).View(), kValue);
  right.Row("BEST GAME", Grouped(life.BestTargets).View(), kValue);
  // Saturating: two counters read from a file could sum past the range.
  int64_t shots = 0;
  if (__builtin_add_overflow(life.Lasers, life.Bombs, &shots)) {
    shots = life.Lasers > 0 ? INT64_MAX : INT64_MIN;
  }
  right.Row("SHOTS", Grouped(shots).View(), kValue);
}

}  // namespace stats
