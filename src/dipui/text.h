#pragma once

#include <string_view>
#include <vector>

#include "video/image.h"
#include "video/rect.h"

namespace dipui {

// Draws text centred in area at the given scale: at x = area.X + (area.W -
// width) / 2, y = area.Y + (area.H - 5 * scale) / 2, both divisions truncating
// toward zero.
void Centred(video::Image& image, video::Rect area, std::string_view text, int scale, video::Color colour);

// Splits text at spaces into lines no wider than width pixels at scale 1. A
// line is broken at the last space whose preceding text fits, and that space
// is dropped; a word that fits nowhere, or a text whose only usable break is
// its leading space, stays whole on one line however wide. The lines are
// views into text.
std::vector<std::string_view> Wrap(std::string_view text, int width);

// One step of Wrap without building a list: returns the next line of rest
// and moves rest past it (and the dropped space). The last line leaves rest
// empty; call while `more` is true.
std::string_view NextLine(std::string_view& rest, int width, bool& more);

}  // namespace dipui
