#pragma once

#include <memory>
#include <string>

#include "platform/game.h"
#include "platform/input.h"
#include "platform/surface.h"

namespace app {

// The error screen's logical size, which the loop scales to fill its window,
// and where the text starts on it.
inline constexpr int kErrorScreenW = 320;
inline constexpr int kErrorScreenH = 240;
inline constexpr int kErrorTextX = 6;
inline constexpr int kErrorTextY = 6;

// The fallback game shown when the cabinet cannot be built: the problem as
// text, until Escape or the window's close button ends it.
class ErrorScreen : public platform::Game {
 public:
  ErrorScreen(std::string message, platform::Input& input) : message_(std::move(message)), input_(&input) {}

  // Terminate on the tick Escape goes down; nothing else is read.
  platform::UpdateResult Update() override;
  // The message at (6, 6) in the 6 by 16 debug font, white on black. Lines
  // too long for the screen are broken rather than cut off at its edge.
  void Draw(platform::Surface& target) override;
  // 320 by 240 whatever the window's size.
  platform::Size Layout(int, int) override { return {kErrorScreenW, kErrorScreenH}; }

 private:
  std::string message_;
  platform::Input* input_;
  std::unique_ptr<platform::Texture> texture_;  // the text, drawn once
};

}  // namespace app
