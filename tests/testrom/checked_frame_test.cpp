// Frames run instruction by instruction under a probe that stops them
// anywhere (before or after any instruction of either CPU, at line ends, in
// the middle of the sound CPU's runs and interrupts) end exactly as frames
// run whole: the same machine and the same sound, frame by frame.

#include <gtest/gtest.h>

#include <cstdint>

#include "cartridge.h"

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

TEST(CheckedFrame, StoppedAnywhereEndsAsTheWholeFrame) {
  Cartridge whole, checked;
  StoppingProbe probe;
  checked.Probe = &probe;
  HoldGame(whole);
  HoldGame(checked);
  ExpectSameFrames(whole, checked, 400);
  EXPECT_GT(whole.Sent.size(), 3u);
  for (int kind = 0; kind < 5; kind++) EXPECT_GT(probe.Stops[kind], 10) << "kind " << kind;
}

}  // namespace
}  // namespace testrom
