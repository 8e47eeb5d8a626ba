// Snapshots of the whole board: taken and restored, the board goes on as if
// nothing had happened; written and read back, nothing is lost; and a state
// the board cannot be in is refused, naming the part.

#include "board/snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "rig.h"

namespace board {
namespace {

using testing::Rig;

// Both CPUs busy: the main CPU counts NMIs and sends sound commands and
// control bytes, the sound CPU writes AY registers (tone, noise, envelope)
// and moves the filter latch, so every part of the state moves.
void Busy(Rig& r) {
  r.Main(0, {0x31, 0x00, 0x48,                         // ld sp,0x4800
             0x3E, 0x01, 0x32, 0x01,                   // ld a,1 / ld (0x6801),a: NMI on
             0x68, 0x3E, 0x80, 0x32,                   // ld a,0x80 / ld (0x8203),a: PPI 1 outputs
             0x03, 0x82,                               //
             0x32, 0x00, 0x82,                         // loop: ld (0x8200),a
             0x32, 0x01, 0x82,                         // ld (0x8201),a
             0x3C, 0x18, 0xF7});                       // inc a / jr loop
  r.Main(0x66, {0x21, 0x00, 0x40, 0x34, 0xED, 0x45});  // ld hl,0x4000 / inc (hl) / retn
  r.Sound(0, {0x31, 0x00, 0x84,                        // ld sp,0x8400
              0x3E, 0x07, 0xD3, 0x40, 0x3E, 0x30,      // AY 0 register 7: tones and noise A on
              0xD3, 0x80,                              //
              0x3E, 0x08, 0xD3, 0x40, 0x3E, 0x10,      // register 8: A follows the envelope
              0xD3, 0x80,                              //
              0x3E, 0x0D, 0xD3, 0x40, 0x3E, 0x0E,      // register 13: a repeating triangle
              0xD3, 0x80,                              //
              0x04,                                    // loop: inc b
              0xAF, 0xD3, 0x40, 0x78, 0xD3, 0x80,      // register 0 := b
              0x3E, 0x06, 0xD3, 0x40, 0x78, 0xD3,      // register 6 := b
              0x80,                                    //
              0x26, 0x90, 0x68, 0x77,                  // ld h,0x90 / ld l,b / ld (hl),a: filter latch
              0x18, 0xEA});                            // jr loop
}

std::vector<uint8_t> Encoded(const Snapshot& snapshot) {
  std::vector<uint8_t> bytes;
  common::ByteWriter out(bytes);
  EncodeSnapshot(snapshot, out);
  return bytes;
}

std::vector<uint8_t> EncodedBoard(const Board& board) {
  Snapshot snapshot;
  board.TakeSnapshot(snapshot);
  return Encoded(snapshot);
}

TEST(Snapshot, ARestoredBoardGoesOnExactlyAsTheOriginal) {
  Rig original;
  Busy(original);
  original.Board->SetRate(48484);
  // Four frames' samples undrained, as many as fast-forward leaves.
  for (int f = 0; f < 4; f++) original.Board->RunFrame();
  ASSERT_GT(original.Board->Ram[0], 0) << "NMIs counted";
  ASSERT_GT(original.Board->Sound.Mixer.Samples.size(), 6000u);

  Snapshot taken;
  original.Board->TakeSnapshot(taken);
  // Through the file's bytes, into a board that has run something else.
  const std::vector<uint8_t> bytes = Encoded(taken);
  Snapshot read;
  common::ByteReader in(bytes);
  ASSERT_TRUE(DecodeSnapshot(in, read).has_value());
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(Encoded(read), bytes);

  Rig copy;
  Busy(copy);
  copy.Board->SetRate(48484);
  copy.Board->RunFrame();
  copy.Board->Restore(read);
  EXPECT_EQ(EncodedBoard(*copy.Board), bytes);
  for (int f = 0; f < 10; f++) {
    original.Board->RunFrame();
    copy.Board->RunFrame();
    ASSERT_EQ(original.Board->DrainSamples(), copy.Board->DrainSamples()) << "frame " << f;
    ASSERT_EQ(EncodedBoard(*copy.Board), EncodedBoard(*original.Board)) << "frame " << f;
  }
  EXPECT_TRUE(copy.Board->MainCpu.bus == &copy.Board->MainMap && copy.Board->Sound.Cpu.bus == &copy.Board->SoundMap)
      << "the CPUs stay wired to their own board";
  // Their memory too: a state from a file maps nothing, yet the restored
  // CPUs reach their own board's ROM and RAM directly, as before.
  EXPECT_TRUE(copy.Board->MainCpu.Pages.Read[0x00] == copy.Board->Rom.Main.data() &&
              copy.Board->MainCpu.Pages.Write[0x40] == copy.Board->Ram.data() &&
              copy.Board->Sound.Cpu.Pages.Read[0x80] == copy.Board->Sound.Ram.data())
      << "the CPUs' memory maps are their own board's";
  copy.Board->Restore(taken);
  EXPECT_TRUE(copy.Board->MainCpu.Pages.Write[0x48] == copy.Board->VideoRam.data())
      << "a snapshot of another board maps this board's memory";
}

TEST(Snapshot, TheOutputRateStaysTheHosts) {
  Rig fast, slow;
  fast.Board->SetRate(96000);
  slow.Board->SetRate(44100);
  fast.Board->RunFrame();
  Snapshot taken;
  fast.Board->TakeSnapshot(taken);
  slow.Board->Restore(taken);
  EXPECT_EQ(slow.Board->Sound.Mixer.State.Rate, 44100);
  EXPECT_EQ(slow.Board->Sound.Mixer.State.StepsPerSample, kTicksPerSecond / 44100);
  slow.Board->DrainSamples();
  slow.Board->RunFrame();
  EXPECT_NEAR(double(slow.Board->DrainSamples().size()), 2 * 44100 * kFrameSeconds, 4);
}

TEST(Snapshot, AStateTheBoardCannotBeInIsRefused) {
  struct Case {
    const char* Name;
    std::function<void(Snapshot&)> Spoil;
    const char* Part;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"interrupt mode 3", [](Snapshot& s) { s.State.MainCpu.IM = 3; }, "the main CPU"},
      {"AY register address 16", [](Snapshot& s) { s.State.Sound.Ay[1].Address = 16; }, "AY-3-8910 1"},
      {"noise register 0", [](Snapshot& s) { s.State.Sound.Ay[0].Lfsr = 0; }, "AY-3-8910 0"},
      {"noise register of 18 bits", [](Snapshot& s) { s.State.Sound.Ay[0].Lfsr = 0x20000; }, "AY-3-8910 0"},
      {"envelope step 16", [](Snapshot& s) { s.State.Sound.Ay[0].EnvelopeStep = 16; }, "AY-3-8910 0"},
      {"filter latch of 13 bits", [](Snapshot& s) { s.State.Sound.Filter = 0x1000; }, "latches"},
      {"a filter gone to NaN", [=](Snapshot& s) { s.State.Sound.Mixer.LowPass[3] = nan; }, "the mixer"},
      {"a negative step count", [](Snapshot& s) { s.State.Sound.Mixer.SummedSteps = -1; }, "the mixer"},
      {"a million cycles pending", [](Snapshot& s) { s.State.Sound.Mixer.PendingCycles = 1 << 20; }, "the mixer"},
      {"more steps summed than gathered",
       [](Snapshot& s) {
         s.State.Sound.Mixer.StepsTowardSample = 2.5;
         s.State.Sound.Mixer.SummedSteps = 3;
       },
       "the mixer"},
      {"a sample of more steps than 8 kHz takes",
       [](Snapshot& s) {
         s.State.Sound.Mixer.StepsTowardSample = 28;
         s.State.Sound.Mixer.SummedSteps = 28;
       },
       "the mixer"},
      {"star blink beyond its period", [](Snapshot& s) { s.State.Video.StarBlinkSeconds = 1; }, "video latches"},
      {"a frame that starts after the main CPU",
       [](Snapshot& s) { s.State.FrameStartMain = s.State.MainCpu.Cycles + 1; }, "frame timing"},
      {"the main CPU far ahead", [](Snapshot& s) { s.State.MainCpu.Cycles += 1 << 20; }, "frame timing"},
      {"a main CPU about to wrap round",
       [](Snapshot& s) {
         s.State.FrameStartMain = ~uint64_t{0} - 100000;
         s.State.MainCpu.Cycles = s.State.FrameStartMain + 10;
       },
       "frame timing"},
      {"the sound CPU far behind", [](Snapshot& s) { s.State.FrameStartSound += 1e6; }, "frame timing"},
      {"an odd number of samples", [](Snapshot& s) { s.Samples.push_back(0); }, "undrained sound"},
      {"five frames' samples at 192 kHz", [](Snapshot& s) { s.Samples.assign(2 * 5 * 3168, 0.0f); }, "undrained sound"},
      {"a sample beyond full scale",
       [](Snapshot& s) {
         s.Samples = {0, 2};
       },
       "undrained sound"},
  };
  Rig r;
  Busy(r);
  for (int f = 0; f < 3; f++) r.Board->RunFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Snapshot snapshot;
    r.Board->TakeSnapshot(snapshot);
    c.Spoil(snapshot);
    const std::vector<uint8_t> bytes = Encoded(snapshot);
    Snapshot read;
    common::ByteReader in(bytes);
    auto decoded = DecodeSnapshot(in, read);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_NE(decoded.error().Message.find(c.Part), std::string::npos) << decoded.error().Message;
  }

  // Cut anywhere, the data is refused too.
  Snapshot whole;
  r.Board->TakeSnapshot(whole);
  std::vector<uint8_t> bytes = Encoded(whole);
  for (size_t size : {size_t{0}, size_t{40}, size_t{3000}, bytes.size() - 1}) {
    Snapshot read;
    common::ByteReader in(std::span<const uint8_t>(bytes).first(size));
    EXPECT_FALSE(DecodeSnapshot(in, read).has_value()) << size << " bytes";
  }
}

}  // namespace
}  // namespace board
