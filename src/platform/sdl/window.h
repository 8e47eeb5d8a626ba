#pragma once

#include <SDL.h>

#include "platform/window.h"

namespace platform::sdl {

// The program's one window. It is made hidden, so that title and size can be
// set before anyone sees it, and shown when the loop starts.
class Window : public platform::Window {
 public:
  Window(SDL_Window* w, SDL_Renderer* r) : w_(w), r_(r) {}

  void SetTitle(std::string_view title) override;
  void SetSize(int w, int h) override;
  void SetResizable(bool resizable) override;
  bool IsFullscreen() const override;
  // Desktop fullscreen on the display the window is on: no mode switch, the
  // drawable simply becomes the whole display.
  void SetFullscreen(bool fullscreen) override;
  void SetCursorVisible(bool visible) override;
  double DeviceScaleFactor() const override;

  void Show();

 private:
  SDL_Window* w_;
  SDL_Renderer* r_;
  int cursor_ = -1;  // what SDL_ShowCursor was last told; -1 before the first call
};

}  // namespace platform::sdl
