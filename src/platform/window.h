#pragma once

#include <string_view>

namespace platform {

// The controls the program has over its window.
class Window {
 public:
  virtual ~Window() = default;
  virtual void SetTitle(std::string_view title) = 0;
  // The window's size in device-independent pixels.
  virtual void SetSize(int w, int h) = 0;
  // Lets the user drag the edges and maximise the window.
  virtual void SetResizable(bool resizable) = 0;
  virtual bool IsFullscreen() const = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  // Shows or hides the mouse cursor while it is over the window.
  virtual void SetCursorVisible(bool visible) = 0;
  // Physical pixels per device-independent pixel on the monitor the window is
  // on; 1 when the monitor is unknown.
  virtual double DeviceScaleFactor() const = 0;
};

}  // namespace platform
