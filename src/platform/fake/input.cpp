/*
 * Plays scripted input tick by tick: the setters only record ranges and events, and Next works out
 * the state of the new tick from them. Scripts and visible devices sit in parallel vectors, so
 * index i means the same pad or joystick in both. Entries are never removed and need not be in
 * time order, because Next scans them all.
 */
#include "platform/fake/input.h"

namespace platform::fake {

bool Input::Held(const std::vector<Range>& rs, int t) {
  for (const Range& r : rs) {
    if (r.Has(t)) return true;
  }
  return false;
}

Input::PadScript& Input::Pad(int i) {
  while (static_cast<int>(padScripts_.size()) <= i) AddGamepad(true);
  return padScripts_[i];
}

void Input::HoldKey(Key k, int from, int to) { keys_[static_cast<int>(k)].push_back({from, to}); }

int Input::AddGamepad(bool standard) {
  padScripts_.emplace_back();
  pads_.push_back(Gamepad{.Standard = standard});
  return static_cast<int>(pads_.size()) - 1;
}

void Input::HoldButton(int p, int button, int from, int to) {
  // Checked before Pad is called, so that a button out of range adds no pad.
  if (button < 0 || button >= kStandardButtons) return;
  Pad(p).Buttons[button].push_back({from, to});
}

void Input::SetAxis(int p, int axis, double value, int from, int to) {
  if (axis < 0 || axis > 1) return;
  Pad(p).Axes[axis].push_back({{from, to}, value});
}

int Input::AddJoystick(std::string guid, std::string name, int buttons, int axes, int hats, int gamepad) {
  JoyScript& s = joyScripts_.emplace_back();
  // Script and visible state get the same sizes here, which lets Next index the state by the
  // script's counts. Unlike pads, joysticks are never added on demand: the setters below ignore an
  // unknown index.
  s.Buttons.resize(buttons);
  s.Axes.resize(axes);
  s.Hats.resize(hats);
  joysticks_.push_back(Joystick{.Guid = std::move(guid),
                                .Name = std::move(name),
                                .Buttons = std::vector<bool>(buttons),
                                .Axes = std::vector<double>(axes),
                                .Hats = std::vector<uint8_t>(hats),
                                .Gamepad = gamepad});
  return static_cast<int>(joysticks_.size()) - 1;
}

void Input::HoldJoyButton(int j, int button, int from, int to) {
  if (j < 0 || j >= static_cast<int>(joyScripts_.size())) return;
  auto& buttons = joyScripts_[j].Buttons;
  if (button >= 0 && button < static_cast<int>(buttons.size())) buttons[button].push_back({from, to});
}

void Input::SetJoyAxis(int j, int axis, double value, int from, int to) {
  if (j < 0 || j >= static_cast<int>(joyScripts_.size())) return;
  auto& axes = joyScripts_[j].Axes;
  if (axis >= 0 && axis < static_cast<int>(axes.size())) axes[axis].push_back({{from, to}, value});
}

void Input::SetHat(int j, int hat, uint8_t mask, int from, int to) {
  if (j < 0 || j >= static_cast<int>(joyScripts_.size())) return;
  auto& hats = joyScripts_[j].Hats;
  if (hat >= 0 && hat < static_cast<int>(hats.size())) hats[hat].push_back({{from, to}, mask});
}

void Input::MoveCursor(double x, double y, int at) { moves_.push_back({at, {x, y}}); }

void Input::HoldMouse(int from, int to) { mouse_.push_back({from, to}); }

void Input::Click(double x, double y, int at) {
  MoveCursor(x, y, at);
  // A range of one tick, so the button is up again in the next tick unless another range holds it.
  HoldMouse(at, at);
}

void Input::Touch(double x, double y, int at) { taps_.push_back({at, {x, y}}); }

void Input::Next() {
  now_++;
  // A key held from 3 to 5 reads 1, 2, 3 and then 0. A second range starting at 6 would carry on
  // with 4, because only a tick without any range resets the count.
  for (int k = 0; k < kKeyCount; k++) keyDur_[k] = Held(keys_[k], now_) ? keyDur_[k] + 1 : 0;
  mouseDur_ = Held(mouse_, now_) ? mouseDur_ + 1 : 0;
  wheelSteps_ = 0;
  for (const Turn& t : wheel_) {
    // Several turns scripted for one tick add up, and opposite ones cancel out.
    if (t.At == now_) wheelSteps_ += t.Steps;
  }

  // The latest move at or before now wins; among moves for the same tick, the
  // one scripted last.
  int best = INT_MIN;
  for (const Move& m : moves_) {
    // With moves at 5 and then 2 in the script, tick 7 takes the one at 5. If no move is due yet,
    // the cursor keeps its initial position.
    if (m.At <= now_ && m.At >= best) {
      best = m.At;
      cursor_ = m.P;
    }
  }

  touches_.clear();
  for (const Tap& t : taps_) {
    if (t.At == now_) touches_.push_back(t.P);
  }

  for (size_t i = 0; i < pads_.size(); i++) {
    const PadScript& s = padScripts_[i];
    Gamepad& g = pads_[i];
    for (int b = 0; b < kStandardButtons; b++) g.Buttons[b] = Held(s.Buttons[b], now_);
    for (int a = 0; a < 2; a++) {
      g.Axes[a] = 0;
      for (const AxisRange& r : s.Axes[a]) {
        // No break here: where ranges overlap, the one scripted last sets the value.
        if (r.R.Has(now_)) g.Axes[a] = r.Value;
      }
    }
  }

  for (size_t i = 0; i < joysticks_.size(); i++) {
    const JoyScript& s = joyScripts_[i];
    Joystick& j = joysticks_[i];
    for (size_t b = 0; b < s.Buttons.size(); b++) j.Buttons[b] = Held(s.Buttons[b], now_);
    for (size_t a = 0; a < s.Axes.size(); a++) {
      j.Axes[a] = 0;
      for (const AxisRange& r : s.Axes[a]) {
        if (r.R.Has(now_)) j.Axes[a] = r.Value;
      }
    }
    for (size_t h = 0; h < s.Hats.size(); h++) {
      j.Hats[h] = 0;
      for (const HatRange& r : s.Hats[h]) {
        if (r.R.Has(now_)) j.Hats[h] = r.Mask;
      }
    }
  }
}

}  // namespace platform::fake
