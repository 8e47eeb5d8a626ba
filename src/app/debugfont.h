#pragma once

#include <string>
#include <string_view>

#include "video/image.h"

namespace app {

// A fixed-width text font for diagnostics: every character takes a cell of
// 6 by 16 pixels; the glyphs (upper and lower case, digits, punctuation) are
// those of stb's easy font, which fit 5 pixels wide and 10 high.
inline constexpr int kCellW = 6;
inline constexpr int kCellH = 16;

// Draws text with its first cell's top-left corner at (x, y), in colour. A
// line break starts a new line 16 pixels lower at x. A character outside
// printable ASCII shows as "?", once per UTF-8 sequence. Pixels outside the
// image are skipped.
void DebugPrint(video::Image& image, std::string_view text, int x, int y, video::Color colour = {255, 255, 255, 255});

// Breaks the lines of text that are longer than `cols` characters, after the
// last space that keeps them within it, or hard at `cols` when a word alone
// is longer. Existing line breaks stay.
std::string WrapText(std::string_view text, int cols);

}  // namespace app
