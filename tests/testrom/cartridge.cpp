/*
 * Plays scripted input into an emulated board one frame at a time. Hold only records a range of
 * frames; Run turns the ranges covering the current frame into port values, runs the board, lets
 * the tracker look and then advances the counter. RunUntil and StartGame are built on Run, while
 * Tile reads the video RAM that Text and Ships interpret.
 */
#include "cartridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/snapshot.h"
#include "common/bytes.h"

namespace testrom {

namespace {

// A missing or bad archive ends the whole test process, so no Cartridge exists without its ROMs.
assets::Roms LoadCartridge() {
  auto r = assets::Load({RAIDLINE_TESTROM_ZIP});
  if (!r) {
    std::fprintf(stderr, "cannot load %s: %s\n", RAIDLINE_TESTROM_ZIP, r.error().Message.c_str());
    std::abort();
  }
  return *r;
}

struct Wire {
  int Port;  // 0-2: In0-In2
  uint8_t Bit;
};

Wire WireOf(Control c) {
  switch (c) {
    case Control::kCoinA:
      return {0, 0x80};
    case Control::kCoinB:
      return {0, 0x40};
    case Control::kLeft:
      return {0, 0x20};
    case Control::kRight:
      return {0, 0x10};
    case Control::kFire:
      return {0, 0x08};
    case Control::kBomb:
      return {0, 0x02};
    case Control::kStart1:
      return {1, 0x80};
    case Control::kStart2:
      return {1, 0x40};
    case Control::kUp:
      return {2, 0x10};
    case Control::kDown:
      return {2, 0x40};
  }
  return {0, 0};
}

constexpr uint8_t kShipIcon = 0x01;

}  // namespace

Cartridge::Cartridge(uint8_t dsw1, uint8_t dsw2) : Board(std::make_unique<board::Board>(LoadCartridge())) {
  // The banks are set before power-on because the program takes its settings from them at reset.
  Board->Dsw1 = dsw1;
  Board->Dsw2 = dsw2;
  Board->PowerOn();
  Tracker.Attach(*Board);
  recorder_.Owner = this;
  // The recorder takes the listener slot after Attach and passes each command on to the tracker
  // itself.
  Board->Sound.CommandListener = &recorder_;
}

void Cartridge::Hold(Control c, int from, int to) { holds_.push_back({c, from, to}); }

void Cartridge::Run(int n) {
  for (int i = 0; i < n; i++) {
    uint8_t in[3] = {0xFF, 0xFF, 0xFF};
    for (const Holding& h : holds_) {
      if (frame_ >= h.From && frame_ <= h.To) {
        Wire w = WireOf(h.Input);
        // Pressed controls pull their bits low, and overlapping holds combine: fire and bomb
        // together turn 0xFF into 0xF5.
        in[w.Port] &= uint8_t(~w.Bit);
      }
    }
    Board->In0 = in[0];
    Board->In1 = in[1];
    Board->In2 = in[2];
    if (Probe) {
      while (!Board->RunFrameChecked(*Probe)) {
      }
    } else {
      Board->RunFrame();
    }
    Tracker.Frame();
    frame_++;
  }
}

bool Cartridge::RunUntil(const std::function<bool()>& pred, int max) {
  // pred is first asked after one frame has run, so a max of 0 returns false without asking.
  for (int i = 0; i < max; i++) {
    Run(1);
    if (pred()) return true;
  }
  return false;
}

void Cartridge::StartGame(int players) {
  // Controls held while the program starts up are not fresh presses.
  if (frame_ < 5) Run(5 - frame_);
  // From frame 5, two players give coins at 6-9 and 16-19, then start 2 at 35.
  const int f = frame_;
  for (int i = 0; i < players; i++) Hold(Control::kCoinA, f + 1 + 10 * i, f + 4 + 10 * i);
  Hold(players == 1 ? Control::kStart1 : Control::kStart2, f + 30);
  // Waits at most 580 frames and drops the result, so callers that need the ship check Flying().
  RunUntil([this] { return Flying(); }, 60 + kReadyFrames + 400);
}

// Text columns run backwards through memory in steps of 32: column 0 starts at 928, column 27 at
// 64.
uint8_t Cartridge::Tile(int col, int row) const { return Board->VideoRam[(29 - col) * 32 + row]; }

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

// Frames count from the cartridge's first, so call this before frame 30 or the coin is cut short.
void HoldGame(Cartridge& c) {
  c.Hold(Control::kCoinA, 30, 33);
  c.Hold(Control::kStart1, 60, 63);
  c.Hold(Control::kFire, 200, 260);
  c.Hold(Control::kBomb, 280, 282);
  c.Hold(Control::kLeft, 220, 300);
}

namespace {

std::vector<uint8_t> Encoded(const board::Board& b) {
  board::Snapshot snapshot;
  b.TakeSnapshot(snapshot);
  std::vector<uint8_t> bytes;
  common::ByteWriter out(bytes);
  board::EncodeSnapshot(snapshot, out);
  return bytes;
}

}  // namespace

// Both cartridges must arrive with equal histories, since Sent is compared whole. A failed
// ASSERT_EQ returns from this function only; the calling test carries on.
void ExpectSameFrames(Cartridge& whole, Cartridge& other, int frames) {
  for (int frame = 0; frame < frames; frame++) {
    whole.Run(1);
    other.Run(1);
    ASSERT_EQ(Encoded(*whole.Board), Encoded(*other.Board)) << "frame " << frame;
    ASSERT_EQ(whole.Board->DrainSamples(), other.Board->DrainSamples()) << "frame " << frame;
  }
  EXPECT_EQ(whole.Sent, other.Sent);
}

}  // namespace testrom
