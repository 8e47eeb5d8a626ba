// Frames run instruction by instruction under a probe that stops them
// anywhere (before or after any instruction of either CPU, at line ends, in
// the middle of the sound CPU's runs and interrupts) end exactly as frames
// run whole: the same machine and the same sound, frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/snapshot.h"
#include "cartridge.h"
#include "common/bytes.h"

namespace testrom {
namespace {

// Stops at every period-th question, the period changing with every stop so
// that stops fall on every kind of point.
class StoppingProbe final : public board::Probe {
 public:
  bool Before(board::Side side, const z80::CPU&) override { return Ask(side == board::Side::kMain ? 0 : 1); }
  bool After(board::Side side, const z80::CPU&) override { return Ask(side == board::Side::kMain ? 2 : 3); }
  bool LineEnd(int) override { return Ask(4); }

  int Stops[5] = {};

 private:
  bool Ask(int kind) {
    if (++count_ < period_) return false;
    count_ = 0;
    period_ = period_ * 7 % 1009 + 1;
    Stops[kind]++;
    return true;
  }
  int count_ = 0;
  int period_ = 1;
};

std::vector<uint8_t> Encoded(const board::Board& b) {
  board::Snapshot snapshot;
  b.TakeSnapshot(snapshot);
  std::vector<uint8_t> bytes;
  common::ByteWriter out(bytes);
  board::EncodeSnapshot(snapshot, out);
  return bytes;
}

TEST(CheckedFrame, StoppedAnywhereEndsAsTheWholeFrame) {
  Cartridge whole, checked;
  StoppingProbe probe;
  checked.Probe = &probe;
  for (Cartridge* c : {&whole, &checked}) {
    c->Hold(Control::kCoinA, 30, 33);
    c->Hold(Control::kStart1, 60, 63);
    c->Hold(Control::kFire, 200, 260);
    c->Hold(Control::kBomb, 280, 282);
    c->Hold(Control::kLeft, 220, 300);
  }
  for (int frame = 0; frame < 400; frame++) {
    whole.Run(1);
    checked.Run(1);
    ASSERT_EQ(Encoded(*whole.Board), Encoded(*checked.Board)) << "frame " << frame;
    ASSERT_EQ(whole.Board->DrainSamples(), checked.Board->DrainSamples()) << "frame " << frame;
  }
  EXPECT_EQ(whole.Sent, checked.Sent);
  EXPECT_GT(whole.Sent.size(), 3u);
  for (int kind = 0; kind < 5; kind++) EXPECT_GT(probe.Stops[kind], 10) << "kind " << kind;
}

}  // namespace
}  // namespace testrom
