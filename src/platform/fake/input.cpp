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
  if (button < 0 || button >= kStandardButtons) return;
  Pad(p).Buttons[button].push_back({from, to});
}

void Input::SetAxis(int p, int axis, double value, int from, int to) {
  if (axis < 0 || axis > 1) return;
  Pad(p).Axes[axis].push_back({{from, to}, value});
}

void Input::MoveCursor(double x, double y, int at) { moves_.push_back({at, {x, y}}); }

void Input::HoldMouse(int from, int to) { mouse_.push_back({from, to}); }

void Input::Click(double x, double y, int at) {
  MoveCursor(x, y, at);
  HoldMouse(at, at);
}

void Input::Touch(double x, double y, int at) { taps_.push_back({at, {x, y}}); }

void Input::Next() {
  now_++;
  for (int k = 0; k < kKeyCount; k++) keyDur_[k] = Held(keys_[k], now_) ? keyDur_[k] + 1 : 0;
  mouseDur_ = Held(mouse_, now_) ? mouseDur_ + 1 : 0;

  // The latest move at or before now wins; among moves for the same tick, the
  // one scripted last.
  int best = INT_MIN;
  for (const Move& m : moves_) {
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
        if (r.R.Has(now_)) g.Axes[a] = r.Value;
      }
    }
  }
}

}  // namespace platform::fake
