#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A fixed-width text font for diagnostics: every character takes a cell of
// 6 by 16 pixels; the glyphs (upper and lower case, digits, punctuation) are
// those of stb's easy font, which fit 5 pixels wide and 10 high.
inline constexpr int kCellW = 6;
inline constexpr int kCellH = 16;

// RGBA pixels, rows packed, all zero when made.
struct Canvas {
  int W = 0, H = 0;
  std::vector<uint8_t> Pix;

  Canvas(int w, int h) : W(w), H(h), Pix(size_t(w) * h * 4) {}
  // Sets one pixel; positions outside the canvas are ignored.
  void Set(int x, int y, uint32_t rgba);
  uint32_t At(int x, int y) const;
};

// Draws text with its first cell's top-left corner at (x, y), in opaque
// `rgba` (0xRRGGBBAA). A line break starts a new line 16 pixels lower at x.
// A character outside printable ASCII shows as "?", once per UTF-8 sequence.
void DebugPrint(Canvas& c, std::string_view text, int x, int y, uint32_t rgba = 0xFFFFFFFF);

// Breaks the lines of text that are longer than `cols` characters, after the
// last space that keeps them within it, or hard at `cols` when a word alone
// is longer. Existing line breaks stay.
std::string WrapText(std::string_view text, int cols);

}  // namespace app
