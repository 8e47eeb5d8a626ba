#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "video/image.h"

namespace dipui {

// The small 3 by 5 pixel font of the DIP screen and the statistics panels:
// capital letters, digits, thirteen punctuation marks, 'x' and the space.
// Each character advances the pen by 4 pixels (one blank column) per unit of
// scale; a character missing from the table is drawn as '?'.

// One character cell: five rows top to bottom, bit 2 of a row is the left
// column and bit 0 the right one.
struct Glyph {
  std::array<uint8_t, 5> Rows{};

  bool Lit(int col, int row) const { return (Rows[row] >> (2 - col)) & 1; }
};

// The glyph drawn for code point c: its own, or the one of '?' when the table
// has none.
const Glyph& GlyphFor(char32_t c);

// True when the table has a glyph of its own for c.
bool HasGlyph(char32_t c);

// Decodes the next UTF-8 code point of text from byte offset i and moves i
// past it. A malformed byte counts as one character, U+FFFD.
char32_t NextChar(std::string_view text, size_t& i);

// The number of characters (decoded code points) of text.
int CharCount(std::string_view text);

// Width in pixels of text at the given scale: scale * (4n - 1) for n
// characters, 0 for the empty text. Its height is 5 * scale.
int TextWidth(std::string_view text, int scale = 1);

// Draws text with its top-left corner at (x, y): every lit glyph pixel
// becomes a scale by scale block of colour. Pixels outside the image are
// skipped one by one, so text is clipped, never moved or wrapped. A scale
// below 1 draws as 1.
void DrawText(video::Image& image, int x, int y, std::string_view text, video::Color colour, int scale = 1);

}  // namespace dipui
