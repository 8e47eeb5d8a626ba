/*
 * Stands in for the program behind the options screen, so tests can run the screen without real
 * input, sound or display. Getters answer from plain public fields, which a test may set
 * beforehand. Each setter stores the new value and appends a line of text to one shared log, while
 * the joystick and defaults commands only append. Tests then compare that log with the exact
 * strings they expect, so wording and order both matter.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "options/screen.h"

namespace options::testing {

// The program's 27 controls and commands with bindings like its defaults, and
// a record of what the screen asked of it, in order.
struct FakeHost : Host {
  std::vector<std::string> Labels = {"LEFT",       "RIGHT",      "UP",         "DOWN",    "FIRE",   "BOMB",
                                     "COIN",       "START 1",    "START 2",    "SERVICE", "VIEW",   "RAIDLINE+",
                                     "DIP SCREEN", "RESET",      "FULLSCREEN", "OPTIONS", "PAUSE",  "FRAME ADVANCE",
                                     "SAVE STATE", "LOAD STATE", "SLOT DOWN",  "SLOT UP", "REWIND", "FAST-FORWARD",
                                     "RUN-AHEAD",  "SCREENSHOT", "RECORDING"};
  // Per row: key 1, key 2, joystick.
  std::vector<std::array<std::string, 3>> Bindings;
  // True where a row has more keys than its two key cells can show.
  std::vector<bool> More;
  std::string Joystick = "ARCADE STICK";
  int VolumePercent = 80, Latency = 70, ScalingIndex = 0, ScanlinesIndex = 0, SyncIndex = 0;
  int FrameDelayMs = kAutoFrameDelay;
  std::vector<std::string> Calls;  // "next", "clear", "defaults", "volume 90", ...

  // Sizes both tables from the labels, so each row has an entry. A test may shorten the labels
  // afterwards: the spare entries are then simply not reached.
  FakeHost() {
    Bindings.resize(Labels.size());
    More.resize(Labels.size());
    // Rows here pair by position with the first ten labels, LEFT to SERVICE, so reordering either
    // list moves bindings to other controls.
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
    // Rows from 10 on keep three empty strings unless set below.
    for (size_t i = 0; i < game.size(); ++i) Bindings[i] = game[i];
    Bindings[14] = {"F11", "", ""};
    Bindings[23] = {"Backquote", "", "Axis3-"};
    Bindings[26] = {"AudioFastForwardAndThenSome", "", ""};  // too long for its cell
    More[4] = true;                                          // Fire holds a third key
  }

  int ControlCount() override { return static_cast<int>(Labels.size()); }
  std::string_view ControlLabel(int row) override { return Labels.at(row); }
  // The column's number picks the string, 0 to 2. The view points into the table, so it holds only
  // until that string changes. A row outside the table throws.
  std::string_view BindingText(int row, Column column) override {
    return Bindings.at(row)[static_cast<size_t>(column)];
  }
  bool MoreKeys(int row) override { return More.at(row); }
  std::string_view JoystickName() override { return Joystick; }
  // Leaves the joystick's name as it was; only the log shows the request.
  void NextJoystick() override { Calls.push_back("next"); }
  void ClearJoystick() override { Calls.push_back("clear"); }
  void RestoreDefaults() override { Calls.push_back("defaults"); }
  int Volume() override { return VolumePercent; }
  // Stores the number unclamped, so the log shows what the screen worked out: one step up from 75
  // gives "volume 80".
  void SetVolume(int percent) override {
    VolumePercent = percent;
    Calls.push_back("volume " + std::to_string(percent));
  }
  int LatencyMs() override { return Latency; }
  void SetLatencyMs(int ms) override {
    Latency = ms;
    Calls.push_back("latency " + std::to_string(ms));
  }
  int Scaling() override { return ScalingIndex; }
  // Wrapping is left to the caller: a step up from 2 arrives here as 0.
  void SetScaling(int value) override {
    ScalingIndex = value;
    Calls.push_back("scaling " + std::to_string(value));
  }
  int Scanlines() override { return ScanlinesIndex; }
  void SetScanlines(int value) override {
    ScanlinesIndex = value;
    Calls.push_back("scanlines " + std::to_string(value));
  }
  int Sync() override { return SyncIndex; }
  void SetSync(int value) override {
    SyncIndex = value;
    Calls.push_back("sync " + std::to_string(value));
  }
  int FrameDelay() override { return FrameDelayMs; }
  // Automatic delay passes through as a number too: a step down from 0 logs "frame delay -1".
  void SetFrameDelay(int ms) override {
    FrameDelayMs = ms;
    Calls.push_back("frame delay " + std::to_string(ms));
  }
};

}  // namespace options::testing
