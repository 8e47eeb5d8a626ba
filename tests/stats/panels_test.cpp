/*
 * Checks the statistics display at three levels: number and percentage texts, the exact places and
 * colours of what the panels and the toast draw, and one complete landscape frame against a golden
 * picture. The placement tests draw on a canvas filled with kStale, then BoundsWhere shrinks a
 * search area to the matching pixels, so one rectangle comparison covers position, size and
 * absence. Playing supplies the figures for the panel tests, and the expected texts and the golden
 * picture depend on them.
 */
#include "stats/panels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "dipui/font.h"
#include "stats/num.h"
#include "stats/palette.h"
#include "stats/toast.h"
#include "support/alloc_counter.h"
#include "support/golden.h"
#include "video/draw.h"
#include "video/landscape.h"
#include "video/rect.h"

namespace video {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Rect's own namespace;
// a failed comparison then prints the four numbers.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.X << ", " << r.Y << ", " << r.W << ", " << r.H << "}";
}
}  // namespace video

namespace stats {
namespace {

using video::Rect;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// Has to differ from every colour the tested code draws, or a drawn pixel would pass for an
// untouched one.
constexpr video::Color kStale{9, 9, 9, 9};  // what the canvas held before

// The smallest rectangle holding every pixel inside r for which match holds;
// empty when there is none.
template <typename Match>
Rect BoundsWhere(const video::Image& img, Rect r, Match match) {
  // The bounds start inside out, the minimums past the far edges and the maximums before the near
  // ones, so the first match sets all four.
  int x0 = r.X + r.W, y0 = r.Y + r.H, x1 = r.X - 1, y1 = r.Y - 1;
  for (int y = r.Y; y < r.Y + r.H; ++y) {
    for (int x = r.X; x < r.X + r.W; ++x) {
      if (!match(img.Get(x, y))) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  // Without a match x1 is still r.X - 1, left of x0. Returning a plain {} rather than an empty
  // rectangle at r lets callers compare with Rect{}.
  if (x1 < x0) return {};
  // Both ends are inclusive, hence the + 1: matches in columns 51 to 73 give a width of 23.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Rect Bounds(const video::Image& img, Rect r, video::Color c) {
  return BoundsWhere(img, r, [&](video::Color p) { return p == c; });
}

Rect Whole(const video::Image& img) { return {0, 0, img.W, img.H}; }

video::Image Stale(int w, int h) {
  video::Image img(w, h);
  video::Fill(img, {0, 0, w, h}, kStale);
  return img;
}

// The cases sit on both sides of each new comma. kMin has no positive counterpart in int64_t, so a
// formatter that simply negates its input would overflow there.
TEST(Num, GroupsThousandsWithCommas) {
  struct Case {
    int64_t Number;
    const char* Want;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {kMax, "9,223,372,036,854,775,807"},
      {-5, "-5"},
      {-123, "-123"},  // no comma between the sign and the digits
      {-1234, "-1,234"},
      {kMin, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(Grouped(c.Number).View(), c.Want) << c.Number;
}

// Shots are lasers plus bombs. 2 hits in 3 shots are 66.66...%, cut to 66.6% and not rounded up; 1
// in 1001 falls just under a tenth and reads 0.0%. With both weapons at kMax the plain sum would
// overflow int64_t, yet the text must still be 50.0%.
TEST(HitRate, IsTruncatedToATenthOfAPercentAndCapped) {
  struct Case {
    Counts Shots;
    const char* Want;
  } cases[] = {
      {{}, "0.0%"},
      {{.Targets = 4}, "0.0%"},  // hits without shots
      {{.Lasers = 3, .Targets = 2}, "66.6%"},
      {{.Lasers = 2, .Bombs = 1, .Targets = 1}, "33.3%"},
      {{.Bombs = 3, .Targets = 3}, "100.0%"},
      {{.Lasers = 3, .Targets = 5}, "100.0%"},
      {{.Lasers = 1000, .Targets = 1}, "0.1%"},
      {{.Lasers = 1001, .Targets = 1}, "0.0%"},
      {{.Lasers = 7, .Targets = 0}, "0.0%"},
      // Counters from a hand-edited file.
      {{.Lasers = 10, .Targets = -3}, "0.0%"},
      {{.Lasers = -10, .Targets = 3}, "0.0%"},
      {{.Lasers = kMax, .Bombs = kMax, .Targets = kMax}, "50.0%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitRateText(c.Shots).View(), c.Want)
        << c.Shots.Lasers << "+" << c.Shots.Bombs << " shots, " << c.Shots.Targets;
  }
}

// What the panels show: a tracker's Active, Game and Life.
struct Figures {
  bool InGame = false;
  Counts Game;
  Counts Life;
};

// The middle of a game with a long history behind it.
Figures Playing() {
  // The rows tested below are worked out from these numbers: 12345 + 7 shots make 12352, and
  // 100000 + 23456 make the 123,456 under SHOTS. Changing one also changes the golden picture.
  return {.InGame = true,
          .Game = {.Lasers = 12345, .Bombs = 7, .Targets = 988, .ShipsLost = 3, .BestScore = 45670},
          .Life = {.Games = 42,
                   .Lasers = 100000,
                   .Bombs = 23456,
                   .Targets = 5555,
                   .ShipsLost = 120,
                   .BestScore = 987650,
                   .BestTargets = 1204}};
}

void DrawPanels(video::Image& canvas, const Figures& f) { stats::DrawPanels(canvas, f.InGame, f.Game, f.Life); }

// Both hit rates lie just under the next tenth, 988 of 12352 being 7.998% and 5555 of 123456 being
// 4.4996%, so rounding instead of cutting would show as 8.0% and 4.5%.
TEST(Panels, RowsStandWhereTheyBelong) {
  video::Image canvas = Stale(384, 216);
  DrawPanels(canvas, Playing());

  struct Row {
    int X, Y;
    const char* Label;
    const char* Value;  // as drawn; its width fixes where it starts
    video::Color Colour;
  } rows[] = {
      {5, 44, "LASERS", "12,345", kValue},  // starts at x 51
      {5, 51, "BOMBS", "7", kValue},
      {5, 58, "TARGETS", "988", kValue},
      {5, 65, "HIT RATE", "7.9%", kValue},  // 988 of 12352
      {5, 72, "SHIPS LOST", "3", kValue},
      {309, 55, "GAMES", "42", kValue},
      {309, 62, "BEST", "987,650", kHighlight},
      {309, 69, "TARGETS", "5,555", kValue},
      {309, 76, "HIT RATE", "4.4%", kValue},  // 5555 of 123456
      {309, 83, "BEST GAME", "1,204", kValue},
      {309, 90, "SHOTS", "123,456", kValue},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Label);
    // Label and value share this band, 69 columns wide and one text line high; only their colours
    // tell them apart.
    const Rect band{r.X, r.Y, 69, 5};
    const int w = dipui::TextWidth(r.Value);
    EXPECT_EQ(Bounds(canvas, band, kLabel), (Rect{r.X, r.Y, dipui::TextWidth(r.Label), 5}));
    // Every value ends at column x + 68, so it starts at x + 69 - its width.
    EXPECT_EQ(Bounds(canvas, band, r.Colour), (Rect{r.X + 69 - w, r.Y, w, 5})) << r.Value;
  }
  // A literal check beside the loop, where both sides rely on TextWidth: "12,345" is 23 wide, and
  // 5 + 69 - 23 = 51.
  EXPECT_EQ(Bounds(canvas, {5, 44, 69, 5}, kValue).X, 51);
  EXPECT_EQ(Bounds(canvas, {0, 20, 79, 146}, kPink), (Rect{5, 26, dipui::TextWidth("RAIDLINE+"), 5}));
  // The area ends at row 53, short of the BEST value at row 62, which is drawn in kHighlight as
  // well and would stretch the bounds.
  EXPECT_EQ(Bounds(canvas, {305, 40, 79, 14}, kHighlight), (Rect{309, 46, dipui::TextWidth("ALL TIME"), 5}));
}

TEST(Panels, HeadingTellsWhetherAGameIsRunning) {
  for (bool active : {true, false}) {
    SCOPED_TRACE(active);
    Figures t = Playing();
    t.InGame = active;
    video::Image canvas = Stale(384, 216);
    DrawPanels(canvas, t);
    // Rows 33 to 41 take in the heading at 35 but neither the title, which ends at row 30, nor the
    // first counter at 44.
    const Rect heading{0, 33, 79, 9};
    const char* text = active ? "THIS GAME" : "INSERT COIN";
    const video::Color colour = active ? kHighlight : kInsertCoin;
    EXPECT_EQ(Bounds(canvas, heading, colour), (Rect{5, 35, dipui::TextWidth(text), 5}));
    // The other state's colour must be absent, so a heading drawn in both colours fails.
    EXPECT_EQ(Bounds(canvas, heading, active ? kInsertCoin : kHighlight), Rect{});
    // Between games the last game's counters stay on show.
    EXPECT_EQ(Bounds(canvas, {5, 44, 69, 5}, kValue), (Rect{51, 44, 23, 5}));
  }
}

// The panels draw text only, between the HUD strips, and no background.
TEST(Panels, TouchNothingButTheirText) {
  video::Image canvas = Stale(384, 216);
  DrawPanels(canvas, Playing());
  const auto drawn = [](video::Color p) { return p != kStale; };
  // The left column runs from the title at row 26 through SHIPS LOST at 72, 72 + 5 - 26 = 51 rows;
  // the right one from 46 through SHOTS at 90, 90 + 5 - 46 = 49.
  EXPECT_EQ(BoundsWhere(canvas, {0, 0, 79, 216}, drawn), (Rect{5, 26, 69, 51}));
  EXPECT_EQ(BoundsWhere(canvas, {305, 0, 79, 216}, drawn), (Rect{309, 46, 69, 49}));
  EXPECT_EQ(BoundsWhere(canvas, {79, 0, 226, 216}, drawn), Rect{}) << "the picture and the dividers stay";
}

TEST(Toast, SitsCentredNearTheBottom) {
  struct Case {
    const char* Name;
    int W, H;
    const char* Text;
    Rect Box;                 // everything the toast changes
    // An empty Rect demands that no letters appear, while nullopt leaves them unchecked, as for
    // the text cut off at the image's sides.
    std::optional<Rect> Ink;  // the letters
  } cases[] = {
      {"landscape", 384, 216, "MACHINE RESET", {162, 183, 59, 11}, Rect{166, 186, 51, 5}},
      {"portrait", 224, 256, "MACHINE RESET", {82, 223, 59, 11}, Rect{86, 226, 51, 5}},
      {"empty text", 384, 216, "", {188, 183, 8, 11}, Rect{}},
      {"an odd leftover halved down", 384, 216, "A", {186, 183, 11, 11}, Rect{190, 186, 3, 5}},
      {"wider than the image", 40, 40, "MACHINE RESET", {0, 7, 40, 11}, std::nullopt},
      {"image too low for the box", 8, 8, "OK", {}, Rect{}},
  };
  // The boxes follow from the text: 51 columns of letters plus 4 on each side make 59, (384 - 59)
  // / 2 gives x 162, and 22 rows stay free below, so y is 216 - 22 - 11 = 183. On the 8 by 8 image
  // that y would be -25, wholly above the top, so nothing may change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    video::Image img = Stale(c.W, c.H);
    DrawToast(img, c.Text);
    EXPECT_EQ(BoundsWhere(img, Whole(img), [](video::Color p) { return p != kStale; }), c.Box);
    if (c.Ink) {
      EXPECT_EQ(Bounds(img, Whole(img), kHighlight), *c.Ink);
    }
    // Inside the box every pixel is either the box or the letters.
    EXPECT_EQ(BoundsWhere(img, c.Box, [](video::Color p) { return p != kToastBox && p != kHighlight; }), Rect{});
  }
}

TEST(Drawing, AllocatesNothing) {
  Figures t = Playing();
  // kMax takes 25 characters with its commas.
  t.Life = {kMax, kMax, kMax, kMax, kMax, kMax, kMax};  // texts too long for a string's own buffer
  video::Image canvas(384, 216);
  // Read after the canvas exists, so that its pixels are not counted. The counter covers all
  // threads, not just this one.
  const uint64_t before = testsupport::Allocations();
  DrawPanels(canvas, t);
  DrawToast(canvas, "MACHINE RESET");
  EXPECT_EQ(testsupport::Allocations(), before);
}

// A made-up frame: a picture with a few shapes and a HUD layer with the
// score, status and bonus strips where the landscape composition takes them.
video::Image SyntheticPicture() {
  video::Image p(224, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 224; ++x) {
      // The shade changes every 8 rows and every 4 columns, so a shifted or wrongly cropped
      // picture shows in the comparison. The largest values, 51 and 115, fit a byte.
      p.Set(x, y, {0, static_cast<uint8_t>(20 + y / 8), static_cast<uint8_t>(60 + x / 4), 255});  // sky
    }
  }
  video::Fill(p, {0, 200, 224, 56}, {90, 60, 30, 255});     // ground
  video::Fill(p, {30, 170, 40, 30}, {140, 140, 150, 255});  // a building
  video::Fill(p, {150, 150, 24, 50}, {200, 60, 60, 255});   // a tower
  video::Fill(p, {104, 120, 16, 8}, {240, 240, 240, 255});  // the ship
  video::Fill(p, {118, 123, 30, 1}, {255, 255, 0, 255});    // its laser
  return p;
}

video::Image SyntheticHud() {
  video::Image h(224, 256);
  video::Fill(h, {0, 0, 224, 256}, {0, 0, 0, 255});
  const video::Color white{255, 255, 255, 255}, red{255, 60, 60, 255}, cyan{60, 220, 220, 255};
  dipui::DrawText(h, 2, 2, "1UP", red);
  dipui::DrawText(h, 2, 9, "045670", white);
  dipui::DrawText(h, 74, 2, "HIGH SCORE", red);
  dipui::DrawText(h, 74, 9, "987650", white);
  dipui::DrawText(h, 160, 2, "2UP", red);
  dipui::DrawText(h, 160, 9, "000000", white);
  for (int i = 0; i < 6; ++i) {  // the bonus cells
    // Each cell has its own red level, 0 to 200 in steps of 40, so swapped cells would show.
    video::Fill(h, {16 + 32 * i + 2, 26, 28, 12}, {static_cast<uint8_t>(40 * i), 80, 160, 255});
    dipui::DrawText(h, 16 + 32 * i + 12, 30, std::to_string(i + 1), white);
  }
  dipui::DrawText(h, 24, 241, "FUEL", cyan);
  for (int x = 64; x < 192; ++x) {  // the fuel gauge
    // Drawn column by column: 64 to 149 are full and 150 to 191 empty.
    video::Fill(h, {x, 241, 1, 6}, x < 150 ? video::Color{60, 200, 60, 255} : video::Color{60, 60, 60, 255});
  }
  dipui::DrawText(h, 1, 249, "LIVES 3", white);
  dipui::DrawText(h, 146, 249, "STAGE 2", cyan);
  return h;
}

TEST(Panels, LandscapeFrameMatchesGoldenPicture) {
  const video::Image picture = SyntheticPicture(), hud = SyntheticHud();
  video::Image canvas(video::kLandscapeW, video::kLandscapeH);
  // The composition comes first because the panels add only text to what the canvas already holds,
  // and the toast goes over the result.
  video::Landscape(canvas, picture, hud);
  DrawPanels(canvas, Playing());
  DrawToast(canvas, "MACHINE RESET");

  EXPECT_TRUE(testsupport::MatchesGolden(canvas, "landscape_panels"));
}

}  // namespace
}  // namespace stats
