#pragma once

#include <string_view>

#include "video/image.h"

namespace stats {

// A short message near the bottom of img, centred: the text in the highlight
// colour at (x, H - 30) with x = (W - text width) / 2, on a black box that
// reaches 4 columns beyond it on either side and 3 rows above and below it
// (rows H - 33 to H - 23). The box is clipped to the image; an empty text
// leaves a box 8 columns wide. Allocates nothing.
void DrawToast(video::Image& img, std::string_view text);

}  // namespace stats
