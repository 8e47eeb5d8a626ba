// The frame loop runs 60 times a second on the game-loop thread: RunFrame
// must not touch the heap, and draining makes exactly the one list it hands
// over. Every allocation the test's own thread makes is counted.
#include <gtest/gtest.h>

#include <vector>

#include "board/snapshot.h"
#include "rig.h"
#include "support/alloc_counter.h"

namespace board {
namespace {

using testing::Rig;
using testsupport::ThreadAllocations;

TEST(Allocation, FramesAllocateNothingButTheDrainedList) {
  Rig r;
  Board& b = *r.Board;
  // Busy sound CPU: out (0x40),a / out (0x80),a / inc a / jr -6, so the mixer
  // runs from the bus as well as from the scheduler.
  r.Sound(0, {0xD3, 0x40, 0xD3, 0x80, 0x3C, 0x18, 0xF9});
  // Main CPU: write the sound command and control over and over.
  r.Main(0, {0x3E, 0x80, 0x32, 0x03, 0x82,  // ld a,0x80 / ld (0x8203),a
             0x32, 0x00, 0x82,              // loop: ld (0x8200),a
             0x32, 0x01, 0x82,              // ld (0x8201),a
             0x3C, 0x18, 0xF7});            // inc a / jr loop
  struct Counter : SoundCommandListener {
    int Commands = 0;
    void SoundCommandWritten(uint8_t) override { Commands++; }
  } heard;
  b.Sound.CommandListener = &heard;
  b.SetRate(48484);
  for (int f = 0; f < 5; f++) {
    const uint64_t before = ThreadAllocations();
    b.RunFrame();
    EXPECT_EQ(ThreadAllocations() - before, 0u) << "frame " << f;
    const std::vector<float> s = b.DrainSamples();
    EXPECT_EQ(ThreadAllocations() - before, 1u) << "frame " << f;
    EXPECT_GT(s.size(), 1500u);
  }
  EXPECT_GT(heard.Commands, 1000);

  std::vector<float> mine;
  mine.reserve(4096);
  const uint64_t before = ThreadAllocations();
  b.RunFrame();
  b.DrainSamples(mine);
  EXPECT_EQ(ThreadAllocations() - before, 0u);
}

TEST(Allocation, SnapshotsAllocateNothing) {
  Rig r;
  Board& b = *r.Board;
  r.Sound(0, {0xD3, 0x40, 0xD3, 0x80, 0x3C, 0x18, 0xF9});
  b.RunFrame();
  b.DrainSamples();
  Snapshot snapshot;  // the drained board leaves no samples to hold
  const uint64_t before = ThreadAllocations();
  for (int f = 0; f < 5; f++) {
    b.TakeSnapshot(snapshot);
    b.RunFrame();
    b.Restore(snapshot);
  }
  EXPECT_EQ(ThreadAllocations() - before, 0u);
}

}  // namespace
}  // namespace board
