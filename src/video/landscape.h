#pragma once

#include "video/image.h"

namespace video {

// The landscape frame: the upright 224 x 256 game picture shown in the middle
// of a 384 x 216 canvas, with the score and status strips of the HUD layer
// moved into the side panels. Canvas columns: left panel 0-78, divider 79,
// picture 80-303, divider 304, right panel 305-383.
inline constexpr int kLandscapeW = 384;
inline constexpr int kLandscapeH = 216;
inline constexpr Color kLandscapeBackground{0, 0, 0, 255};
inline constexpr Color kDividerColor{30, 40, 90, 255};

// Composes the whole canvas (384 x 216) from the rotated game picture and the
// rotated HUD layer of the same frame (both 224 x 256). Allocates nothing.
// Images smaller than that leave the canvas untouched (here and in
// LandscapeFrame and LandscapeDividers).
void Landscape(Image& canvas, const Image& picture, const Image& hud);

// Clears the canvas and places the picture's rows 40-239 at (80, 8).
void LandscapeFrame(Image& canvas, const Image& picture);

// Draws the one-pixel divider columns at x 79 and x 304.
void LandscapeDividers(Image& canvas);

}  // namespace video
