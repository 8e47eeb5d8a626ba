#include "dipui/font.h"

#include <gtest/gtest.h>

#include "art.h"
#include "dipui/raster.h"
#include "dipui/table.h"
#include "dipui/text.h"
#include "video/draw.h"

namespace dipui {
namespace {

using testing::Art;
using testing::Bounds;
using video::Rect;

constexpr video::Color kInk{255, 255, 255, 255};
constexpr video::Color kPaper{0, 0, 0, 0};

TEST(Font, TextWidthCountsCharactersNotBytes) {
  struct Case {
    std::string_view Text;
    int Scale, Want;
  } cases[] = {
      {"", 1, 0},
      {"", 3, 0},
      {"A", 1, 3},
      {"RESET", 1, 19},
      {"RESET", 2, 38},
      {"  ", 1, 7},
      {"\xC3\x89", 1, 3},  // one two-byte character
      {"\xE2\x82\xAC"
       "5",
       1, 7},  // a three-byte character and a digit
      {"\xFF"
       "A",
       1, 7},              // a stray byte is one character
      {"\xE2\x82", 1, 7},  // a cut-off sequence: each byte one character
  };
  for (const Case& c : cases) EXPECT_EQ(TextWidth(c.Text, c.Scale), c.Want) << c.Text << " x" << c.Scale;
}

TEST(Font, TableHasItsCharactersAndFallsBackToQuestionMark) {
  int present = 0;
  for (char32_t c = 0; c < 0x110000; ++c) present += HasGlyph(c);
  EXPECT_EQ(present, 51);
  for (char32_t c : {U'a', U'z', U'#', U'\u00C9', U'\u20AC', U'\uFFFD', char32_t{0x10FFFF}}) {
    EXPECT_FALSE(HasGlyph(c));
    EXPECT_EQ(GlyphFor(c).Rows, GlyphFor(U'?').Rows);
  }
  // The multiplication sign and the asterisk share a glyph.
  EXPECT_EQ(GlyphFor(U'x').Rows, GlyphFor(U'*').Rows);
  EXPECT_NE(GlyphFor(U'X').Rows, GlyphFor(U'x').Rows);
}

TEST(Font, DrawTextPutsGlyphsFourPixelsApart) {
  struct Case {
    std::string_view Text;
    int Scale;
    Rect Area;
    std::string Want;
  } cases[] = {
      {"0", 1, {0, 0, 3, 5}, "###/#.#/#.#/#.#/###"},
      {"R%", 1, {0, 0, 7, 5}, "##..#.#/#.#...#/##...#./#.#.#../#.#.#.#"},
      // Missing characters and lower case (but x) draw as '?'.
      {"ax", 1, {0, 0, 7, 5}, "###..../..#.#.#/.##..#./....#.#/.#....."},
      {"\xC3\x89"
       "1",
       1,
       {0, 0, 7, 5},
       "###..#./..#.##./.##..#./.....#./.#..###"},
      {"1", 2, {0, 0, 6, 10}, "..##../..##../####../####../..##../..##../..##../..##../######/######"},
      // A space advances like any other character.
      {" :", 1, {0, 0, 7, 5}, "......./.....#./......./.....#./......."},
  };
  for (const Case& c : cases) {
    video::Image img(12, 12);
    DrawText(img, 0, 0, c.Text, kInk, c.Scale);
    EXPECT_EQ(Art(img, c.Area, kInk), c.Want) << c.Text;
    // Nothing outside the characters' cells.
    const int w = TextWidth(c.Text, c.Scale);
    const Rect b = Bounds(img, {0, 0, 12, 12}, kInk);
    EXPECT_LE(b.X + b.W, w) << c.Text;
    EXPECT_LE(b.Y + b.H, 5 * c.Scale) << c.Text;
  }
}

TEST(Font, TextIsClippedPixelByPixel) {
  // Hanging over the top-left corner: only the visible part of "8" at scale 2.
  video::Image img(4, 4);
  DrawText(img, -3, -5, "8", kInk, 2);
  EXPECT_EQ(Art(img, {0, 0, 4, 4}, kInk), "###./.##./.##./###.");

  // Running off the right edge: nothing wraps to the next rows.
  video::Image strip(6, 12);
  DrawText(strip, 0, 0, "LLLL", kInk);
  EXPECT_EQ(Art(strip, {0, 0, 6, 6}, kInk), "#...#./#...#./#...#./#...#./###.##/......");
  EXPECT_EQ(Bounds(strip, {0, 5, 6, 7}, kInk), Rect{});

  // Entirely outside: no pixel, no fault.
  video::Image none(8, 8);
  DrawText(none, -100, 3, "ABC", kInk, 3);
  DrawText(none, 9, 3, "ABC", kInk);
  DrawText(none, 0, 1000, "ABC", kInk);
  DrawText(none, 0, -1000, "ABC", kInk, 50);
  EXPECT_EQ(Bounds(none, {0, 0, 8, 8}, kInk), Rect{});
}

TEST(Font, CentredTruncatesTowardZero) {
  // "RESET" at scale 2 in the game's RESET button.
  video::Image img(384, 216);
  Centred(img, {14, 164, 112, 18}, "RESET", 2, kInk);
  EXPECT_EQ(Bounds(img, {0, 0, 384, 216}, kInk), (Rect{51, 168, 38, 10}));

  // Text wider than its box: (10 - 15) / 2 is -2, not -3, so the right
  // column of the "A" lands on x 0.
  video::Image narrow(10, 5);
  Centred(narrow, {0, 0, 10, 5}, "ABCD", 1, kInk);
  EXPECT_EQ(Art(narrow, {0, 0, 4, 1}, kInk), "#.##");
}

TEST(Font, WrapBreaksAtTheLastSpaceThatFits) {
  using Lines = std::vector<std::string_view>;
  struct Case {
    std::string_view Text;
    int Width;
    Lines Want;
  } cases[] = {
      {"", 10, {""}},
      {"AB CD", 19, {"AB CD"}},  // exactly as wide as allowed
      {"AB CD", 18, {"AB", "CD"}},
      {"AB CD EF", 19, {"AB CD", "EF"}},
      {"A B C D", 11, {"A B", "C D"}},
      // A word wider than the width stands whole on its own line.
      {"ABCDEFGH", 10, {"ABCDEFGH"}},
      {"AB ABCDEFGH", 10, {"AB", "ABCDEFGH"}},
      // No break that fits: the rest stays together however wide.
      {"ABCDEFGH IJ", 10, {"ABCDEFGH IJ"}},
      // A leading space is no place to break.
      {" ABCDEFGH", 10, {" ABCDEFGH"}},
      {" AB CDEFGH", 11, {" AB", "CDEFGH"}},
      // Only the breaking space is dropped.
      {"AB  CD", 10, {"AB", " CD"}},
      {"AB ", 8, {"AB", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.Text, c.Width), c.Want) << "'" << c.Text << "' at " << c.Width;

  // The first note of the game is too wide for the notes column and wraps
  // before its last word; the second fits.
  const auto& notes = GameSwitchTable().Notes;
  EXPECT_EQ(Wrap(notes[0], 244), (Lines{"SETTINGS FROM THE GAME'S OPERATOR MANUAL. SAVED WITH YOUR", "SETTINGS."}));
  EXPECT_EQ(Wrap(notes[1], 244), (Lines{notes[1]}));
}

TEST(Raster, RectanglesClipToTheImage) {
  video::Image img(6, 5);
  Outline(img, {-2, 1, 6, 6}, kInk);  // left and bottom edges outside
  EXPECT_EQ(Art(img, {0, 0, 6, 5}, kInk), "....../####../...#../...#../...#..");

  video::Image box(6, 5);
  const video::Color edge{1, 2, 3, 4};
  Box(box, {1, 1, 4, 3}, kInk, edge);
  EXPECT_EQ(Art(box, {0, 0, 6, 5}, kInk), "....../....../..##../....../......");
  EXPECT_EQ(Art(box, {0, 0, 6, 5}, edge), "....../.####./.#..#./.####./......");

  video::Image fill(4, 4);
  video::Fill(fill, {3, -2, 10, 4}, kInk);
  video::Fill(fill, {-10, -10, 5, 5}, kInk);  // wholly outside
  video::Fill(fill, {1, 1, 0, 3}, kInk);      // empty
  Outline(fill, {1, 1, -2, 2}, kInk);         // empty
  EXPECT_EQ(Art(fill, {0, 0, 4, 4}, kInk), "...#/...#/..../....");
  EXPECT_EQ(fill.Get(0, 3), kPaper);
}

}  // namespace
}  // namespace dipui
