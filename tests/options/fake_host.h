#pragma once

#include <array>
#include <string>
#include <vector>

#include "options/screen.h"

namespace options::testing {

// The program's 27 controls and commands with bindings like its defaults, and
// a record of what the screen asked of it, in order.
struct FakeHost : Host {
  std::vector<std::string> labels = {"LEFT",       "RIGHT",      "UP",         "DOWN",    "FIRE",   "BOMB",
                                     "COIN",       "START 1",    "START 2",    "SERVICE", "VIEW",   "RAIDLINE+",
                                     "DIP SCREEN", "RESET",      "FULLSCREEN", "OPTIONS", "PAUSE",  "FRAME ADVANCE",
                                     "SAVE STATE", "LOAD STATE", "SLOT DOWN",  "SLOT UP", "REWIND", "FAST-FORWARD",
                                     "RUN-AHEAD",  "SCREENSHOT", "RECORDING"};
  // Per row: key 1, key 2, joystick.
  std::vector<std::array<std::string, 3>> bindings;
  std::vector<bool> more;
  std::string joystick = "ARCADE STICK";
  int volume = 80, latency = 70, scaling = 0, scanlines = 0;
  std::vector<std::string> calls;  // "next", "clear", "defaults", "volume 90", ...

  FakeHost() {
    bindings.resize(labels.size());
    more.resize(labels.size());
    const std::array<std::array<std::string, 3>, 10> game = {{{"ArrowLeft", "", "Hat0Left"},
                                                              {"ArrowRight", "", "Hat0Right"},
                                                              {"ArrowUp", "", "Axis1-"},
                                                              {"ArrowDown", "", "Axis1+"},
                                                              {"Z", "Space", "Button0"},
                                                              {"X", "AltLeft", "Button1"},
                                                              {"5", "", "Button6"},
                                                              {"1", "", "Button7"},
                                                              {"2", "NumpadEnter", ""},
                                                              {"6", "", "Button12"}}};
    for (size_t i = 0; i < game.size(); ++i) bindings[i] = game[i];
    bindings[14] = {"F11", "", ""};
    bindings[23] = {"Backquote", "", "Axis3-"};
    bindings[26] = {"AudioFastForwardAndThenSome", "", ""};  // too long for its cell
    more[4] = true;                                          // Fire holds a third key
  }

  int ControlCount() override { return static_cast<int>(labels.size()); }
  std::string_view ControlLabel(int row) override { return labels.at(row); }
  std::string_view BindingText(int row, Column column) override {
    return bindings.at(row)[static_cast<size_t>(column)];
  }
  bool MoreKeys(int row) override { return more.at(row); }
  std::string_view JoystickName() override { return joystick; }
  void NextJoystick() override { calls.push_back("next"); }
  void ClearJoystick() override { calls.push_back("clear"); }
  void RestoreDefaults() override { calls.push_back("defaults"); }
  int Volume() override { return volume; }
  void SetVolume(int percent) override {
    volume = percent;
    calls.push_back("volume " + std::to_string(percent));
  }
  int LatencyMs() override { return latency; }
  void SetLatencyMs(int ms) override {
    latency = ms;
    calls.push_back("latency " + std::to_string(ms));
  }
  int Scaling() override { return scaling; }
  void SetScaling(int value) override {
    scaling = value;
    calls.push_back("scaling " + std::to_string(value));
  }
  int Scanlines() override { return scanlines; }
  void SetScanlines(int value) override {
    scanlines = value;
    calls.push_back("scanlines " + std::to_string(value));
  }
};

}  // namespace options::testing
