#pragma once

#include <string>

#include "platform/window.h"

namespace platform::fake {

// A window that only remembers what it was told.
class Window : public platform::Window {
 public:
  std::string Title;
  int W = 0, H = 0;
  bool Resizable = false;
  bool Fullscreen = false;
  bool CursorVisible = true;
  double Scale = 1;            // the device scale factor reported
  int FullscreenSwitches = 0;  // calls of SetFullscreen that changed the state

  void SetTitle(std::string_view title) override { Title = title; }
  void SetSize(int w, int h) override { W = w, H = h; }
  void SetResizable(bool r) override { Resizable = r; }
  bool IsFullscreen() const override { return Fullscreen; }
  void SetFullscreen(bool f) override {
    if (f != Fullscreen) FullscreenSwitches++;
    Fullscreen = f;
  }
  void SetCursorVisible(bool v) override { CursorVisible = v; }
  double DeviceScaleFactor() const override { return Scale; }
};

}  // namespace platform::fake
