#include "app/debugfont.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// True when pixel (x, y) of c was drawn on: any of its bytes is not zero.
bool Lit(const video::Image& c, int x, int y) { return c.Get(x, y) != video::Color{0, 0, 0, 0}; }

// The lit pixels of one cell as a string of '#' and '.', row by row.
std::string CellAt(const video::Image& c, int x, int y) {
  std::string s;
  for (int py = 0; py < kCellH; py++) {
    for (int px = 0; px < kCellW; px++) s += Lit(c, x + px, y + py) ? '#' : '.';
  }
  return s;
}

std::string Glyph(char ch) {
  video::Image c(kCellW, kCellH);
  DebugPrint(c, std::string_view(&ch, 1), 0, 0);
  return CellAt(c, 0, 0);
}

TEST(DebugFont, EveryPrintableCharacterStaysInItsCell) {
  // Each character printed alone in the middle of a large canvas: nothing may
  // spill outside its 6 by 16 cell, and only the space is blank.
  for (int ch = 32; ch < 127; ch++) {
    video::Image c(3 * kCellW, 3 * kCellH);
    char s = char(ch);
    DebugPrint(c, std::string_view(&s, 1), kCellW, kCellH);
    int inside = 0, outside = 0;
    for (int y = 0; y < c.H; y++) {
      for (int x = 0; x < c.W; x++) {
        if (!Lit(c, x, y)) continue;
        bool in = x >= kCellW && x < 2 * kCellW && y >= kCellH && y < 2 * kCellH;
        (in ? inside : outside)++;
      }
    }
    EXPECT_EQ(outside, 0) << "'" << s << "'";
    EXPECT_EQ(inside == 0, ch == ' ') << "'" << s << "'";
  }
}

TEST(DebugFont, HasLowerCaseLetters) {
  for (char ch = 'a'; ch <= 'z'; ch++) EXPECT_NE(Glyph(ch), Glyph(char(ch - 'a' + 'A'))) << ch;
}

TEST(DebugFont, CellsLinesAndUnknownCharacters) {
  video::Image c(60, 60);
  // "é" is two bytes of UTF-8 and one unknown character: a single "?".
  DebugPrint(c, "a\xC3\xA9z\nl\tx", 3, 5, {0x10, 0x20, 0x30, 0x40});
  EXPECT_EQ(CellAt(c, 3, 5), Glyph('a'));
  EXPECT_EQ(CellAt(c, 3 + kCellW, 5), Glyph('?'));
  EXPECT_EQ(CellAt(c, 3 + 2 * kCellW, 5), Glyph('z'));
  // A line break goes back to the left edge, one cell lower.
  EXPECT_EQ(CellAt(c, 3, 5 + kCellH), Glyph('l'));
  EXPECT_EQ(CellAt(c, 3 + kCellW, 5 + kCellH), Glyph('?'));
  EXPECT_EQ(CellAt(c, 3 + 2 * kCellW, 5 + kCellH), Glyph('x'));
  // The colour is the one asked for, bytes in R, G, B, A order.
  bool found = false;
  for (int y = 0; y < c.H && !found; y++) {
    for (int x = 0; x < c.W && !found; x++) {
      if (Lit(c, x, y)) {
        found = true;
        const uint8_t* p = &c.Pix[(size_t(y) * c.W + x) * 4];
        EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 0x40}));
      }
    }
  }
  EXPECT_TRUE(found);
}

TEST(DebugFont, TextBeyondTheCanvasIsClipped) {
  video::Image c(8, 8);
  DebugPrint(c, "WWWW\nWWWW", -3, -4);  // must not write outside the pixel buffer
  EXPECT_EQ(c.Pix.size(), 8u * 8 * 4);
}

TEST(WrapText, BreaksLongLinesAtSpacesOrHard) {
  struct Case {
    std::string In;
    int Cols;
    std::string Out;
  };
  const Case cases[] = {
      {"", 5, ""},
      {"short\n\nlines stay", 10, "short\n\nlines stay"},
      {"exactly10!", 10, "exactly10!"},
      {"one two three", 8, "one two\nthree"},
      {"abcdefghijkl", 5, "abcde\nfghij\nkl"},
      {"ab cdefghijkl", 5, "ab\ncdefg\nhijkl"},
      {"x: a-very-long-archive-name.zip", 12, "x:\na-very-long-\narchive-name\n.zip"},
      {"ends with break\n", 20, "ends with break\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.In, c.Cols), c.Out) << c.In;
}

}  // namespace
}  // namespace app
