#pragma once

#include <string_view>

#include "dipui/font.h"
#include "video/image.h"

namespace stats {

// The panels write with the DIP screen's 3 by 5 font and its text routine:
// a 4 x scale advance, '?' for characters the font lacks, clipped to the
// image, pixels replaced.
inline void DrawText(video::Image& img, int x, int y, std::string_view text, video::Color colour, int scale = 1) {
  dipui::DrawText(img, x, y, text, colour, scale);
}

}  // namespace stats
