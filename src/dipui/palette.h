#pragma once

#include "video/image.h"

namespace dipui {

// The colours of the DIP screen and its entry button.
inline constexpr video::Color kBackground{18, 60, 34, 255};
inline constexpr video::Color kTitle{255, 220, 60, 255};
inline constexpr video::Color kBankFill{190, 30, 30, 255};
inline constexpr video::Color kBankOutline{120, 15, 15, 255};
inline constexpr video::Color kSlot{70, 10, 10, 255};
inline constexpr video::Color kLever{245, 245, 235, 255};  // also "ON" and the RESET caption
inline constexpr video::Color kRowFill{50, 70, 55, 255};   // field rows, DEFAULTS, CLOSE, entry button
inline constexpr video::Color kOutline{80, 110, 85, 255};  // an unfocused row or button
inline constexpr video::Color kFocus{255, 220, 60, 255};
inline constexpr video::Color kResetFill{170, 25, 25, 255};
inline constexpr video::Color kResetOutline{255, 120, 120, 255};
inline constexpr video::Color kFieldName{120, 220, 90, 255};
inline constexpr video::Color kText{255, 255, 255, 255};
inline constexpr video::Color kDim{120, 130, 120, 255};
inline constexpr video::Color kWarning{235, 60, 50, 255};
// The entry button while a game is in progress.
inline constexpr video::Color kIdleFill{22, 26, 22, 255};
inline constexpr video::Color kIdleOutline{45, 52, 45, 255};
inline constexpr video::Color kIdleCaption{70, 78, 70, 255};

}  // namespace dipui
