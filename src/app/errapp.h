#pragma once

#include <memory>
#include <string>

#include "app/debugfont.h"
#include "platform/game.h"
#include "platform/input.h"

namespace app {

// The error screen's logical size, which the loop scales to fill its window,
// and where the text starts on it.
inline constexpr int kErrW = 320;
inline constexpr int kErrH = 240;
inline constexpr int kErrTextX = 6;
inline constexpr int kErrTextY = 6;

// The fallback game shown when the cabinet cannot be built: the problem as
// text, until Escape or the window's close button ends it.
struct errApp : platform::Game {
  std::string msg;

  errApp(std::string msg, platform::Input& in) : msg(std::move(msg)), in_(&in) {}

  // Terminate on the tick Escape goes down; nothing else is read.
  platform::UpdateResult Update() override;
  // msg at (6, 6) in the 6 by 16 debug font, white on black. Lines too long
  // for the screen are broken rather than cut off at its edge.
  void Draw(platform::Screen& target) override;
  // 320 by 240 whatever the window's size.
  platform::Size Layout(int, int) override { return {kErrW, kErrH}; }

 private:
  platform::Input* in_;
  std::unique_ptr<platform::Texture> tex_;  // the text, drawn once
};

}  // namespace app
