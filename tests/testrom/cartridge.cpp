#include "cartridge.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace testrom {

namespace {

assets::Roms loadCartridge() {
  auto r = assets::Load({RAIDLINE_TESTROM_ZIP});
  if (!r) {
    std::fprintf(stderr, "cannot load %s: %s\n", RAIDLINE_TESTROM_ZIP, r.error().Message.c_str());
    std::abort();
  }
  return *r;
}

struct Wire {
  int port;  // 0-2: In0-In2
  uint8_t bit;
};

Wire wireOf(Control c) {
  switch (c) {
    case Control::CoinA:
      return {0, 0x80};
    case Control::CoinB:
      return {0, 0x40};
    case Control::Left:
      return {0, 0x20};
    case Control::Right:
      return {0, 0x10};
    case Control::Fire:
      return {0, 0x08};
    case Control::Bomb:
      return {0, 0x02};
    case Control::Start1:
      return {1, 0x80};
    case Control::Start2:
      return {1, 0x40};
    case Control::Up:
      return {2, 0x10};
    case Control::Down:
      return {2, 0x40};
  }
  return {0, 0};
}

constexpr uint8_t kShipIcon = 0x01;

}  // namespace

Cartridge::Cartridge(uint8_t dsw1, uint8_t dsw2) : b(std::make_unique<board::Board>(loadCartridge())) {
  b->Dsw1 = dsw1;
  b->Dsw2 = dsw2;
  b->PowerOn();
  tracker.Attach(*b);
  recorder_.cartridge = this;
  b->Sound.CommandListener = &recorder_;
}

void Cartridge::Hold(Control c, int from, int to) { holds_.push_back({c, from, to}); }

void Cartridge::Run(int n) {
  for (int i = 0; i < n; i++) {
    uint8_t in[3] = {0xFF, 0xFF, 0xFF};
    for (const Holding& h : holds_) {
      if (frame_ >= h.from && frame_ <= h.to) {
        Wire w = wireOf(h.c);
        in[w.port] &= uint8_t(~w.bit);
      }
    }
    b->In0 = in[0];
    b->In1 = in[1];
    b->In2 = in[2];
    b->RunFrame();
    tracker.Frame();
    frame_++;
  }
}

bool Cartridge::RunUntil(const std::function<bool()>& pred, int max) {
  for (int i = 0; i < max; i++) {
    Run(1);
    if (pred()) return true;
  }
  return false;
}

void Cartridge::StartGame(int players) {
  // Controls held while the program starts up are not fresh presses.
  if (frame_ < 5) Run(5 - frame_);
  const int f = frame_;
  for (int i = 0; i < players; i++) Hold(Control::CoinA, f + 1 + 10 * i, f + 4 + 10 * i);
  Hold(players == 1 ? Control::Start1 : Control::Start2, f + 30);
  RunUntil([this] { return Flying(); }, 60 + kReadyFrames + 400);
}

uint8_t Cartridge::Tile(int col, int row) const { return b->VideoRam[(29 - col) * 32 + row]; }

std::string Cartridge::Text(int col, int row, int len) const {
  std::string s;
  for (int i = 0; i < len; i++) {
    uint8_t t = Tile(col + i, row);
    s += t == 0 ? ' ' : (t >= 0x20 && t < 0x60) ? char(t) : '?';
  }
  return s;
}

int Cartridge::Ships() const {
  int n = 0;
  for (int col = 3; col <= 7; col++) n += Tile(col, 30) == kShipIcon;
  return n;
}

int Count(const std::vector<uint8_t>& sent, uint8_t cmd) { return int(std::count(sent.begin(), sent.end(), cmd)); }

}  // namespace testrom
