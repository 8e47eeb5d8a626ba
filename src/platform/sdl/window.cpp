#include "platform/sdl/window.h"

#include <string>

namespace platform::sdl {

void Window::SetTitle(std::string_view title) { SDL_SetWindowTitle(w_, std::string(title).c_str()); }

void Window::SetSize(int w, int h) {
  SDL_SetWindowSize(w_, w, h);
  // Before it is shown, keep the window centred on its display at its new size.
  if (SDL_GetWindowFlags(w_) & SDL_WINDOW_HIDDEN)
    SDL_SetWindowPosition(w_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::SetResizable(bool resizable) { SDL_SetWindowResizable(w_, resizable ? SDL_TRUE : SDL_FALSE); }

bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(w_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::SetFullscreen(bool fullscreen) {
  if (fullscreen == IsFullscreen()) return;
  SDL_SetWindowFullscreen(w_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::SetCursorVisible(bool visible) {
  // The cabinet says this every tick; tell SDL only about changes.
  int want = visible ? SDL_ENABLE : SDL_DISABLE;
  if (want == cursor_) return;
  SDL_ShowCursor(want);
  cursor_ = want;
}

double Window::DeviceScaleFactor() const {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(w_, &ww, &wh);
  if (SDL_GetRendererOutputSize(r_, &pw, &ph) != 0 || ww <= 0 || pw <= 0) return 1;
  return double(pw) / ww;
}

void Window::Show() {
  SDL_ShowWindow(w_);
  SDL_RaiseWindow(w_);
}

}  // namespace platform::sdl
