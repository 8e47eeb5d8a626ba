#pragma once

#include "video/image.h"

namespace stats {

// Colours of the statistics panels and the toast.
inline constexpr video::Color kLabel{120, 200, 255, 255};       // row labels
inline constexpr video::Color kValue{255, 255, 255, 255};       // row values
inline constexpr video::Color kHighlight{255, 220, 60, 255};    // headings, the BEST value, toast text
inline constexpr video::Color kInsertCoin{120, 130, 150, 255};  // the heading between games
inline constexpr video::Color kPink{255, 120, 170, 255};        // "RAIDLINE+"
inline constexpr video::Color kToastBox{0, 0, 0, 255};

}  // namespace stats
