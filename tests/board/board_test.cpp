/*
 * Checks a board's starting state, what a reset and a power-on keep or clear, and how the two PPIs
 * and the AY chips join the two CPUs. The wiring tests write or read through MainMap and SoundMap,
 * as CPU code would, then look at the latches behind them. A byte for the sound side goes through
 * PPI 1 into Command, Control, Mute and IrqPending, and AY 0 hands the command on to the sound
 * CPU. The timer byte comes from a cycle count alone, so it is first checked without a board.
 */
#include "board/board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig.h"

namespace board {
namespace {

using testing::Heard;
using testing::Rig;

TEST(Board, NewIsResetWiredAndQuiet) {
  Rig r;
  const Board& b = *r.Board;
  EXPECT_EQ(b.MainCpu.bus, &b.MainMap);
  EXPECT_EQ(b.Sound.Cpu.bus, &b.SoundMap);
  EXPECT_EQ(b.In0, 0xFF);
  EXPECT_EQ(b.In1, 0xFF);
  EXPECT_EQ(b.In2, 0xFF);
  EXPECT_EQ(b.Dsw1, 0);
  EXPECT_EQ(b.Dsw2, 0);
  EXPECT_EQ(b.MainCpu.PC, 0);
  EXPECT_EQ(b.MainCpu.SP, 0xFFFF);
  EXPECT_EQ(b.Sound.Cpu.SP, 0xFFFF);
  EXPECT_EQ(b.MainCpu.Cycles, 0u);
  // The noise shift register must start nonzero, since an XOR feedback register holding 0 stays at
  // 0. Register 7's tone and noise bits are active low, so 0xFF turns every channel's sources off.
  for (const ay8910::Chip& ay : b.Sound.Ay) {
    EXPECT_EQ(ay.State.Lfsr, 1u);
    EXPECT_EQ(ay.State.Reg[7], 0xFF);
    EXPECT_EQ(ay.Output(), (std::array<double, 3>{0, 0, 0}));
  }
  EXPECT_EQ(b.Sound.Mixer.State.Rate, 48000);
  // 48000 samples times this ratio is 223721.5 mixer steps per second, so changing the rate must
  // change the ratio with it.
  EXPECT_DOUBLE_EQ(b.Sound.Mixer.State.StepsPerSample, 4.660864583333334);
  EXPECT_TRUE(b.Sound.Mixer.Samples.empty());
  EXPECT_EQ(b.Sound.CommandListener, nullptr);
  EXPECT_FALSE(b.NmiEnable || b.Sound.IrqPending || b.Sound.Mute || b.Video.StarsOn || b.Video.BlueOn);
  EXPECT_EQ(b.Frames, 0u);
  // ASSERT stops at the first bad byte instead of reporting a failure for every byte of the RAM.
  for (uint8_t v : b.Ram) ASSERT_EQ(v, 0);
}

TEST(Board, ResetRestartsCpusAndLatchesButKeepsMemoryVideoAndSound) {
  Rig r;
  Board& b = *r.Board;
  Heard heard;
  b.Sound.CommandListener = &heard;
  // Two frames give Frames a value that Reset has to preserve while the cycle counts go back to 0.
  b.RunFrame();
  b.RunFrame();
  b.VideoRam[7] = 0x70;
  b.Ram[1] = 0x11;
  b.Sound.Ram[2] = 0x22;
  b.ObjectRam[3] = 0x33;
  b.MainMap.Write(0xC303, 0x80);  // both PPIs all outputs; PPI 1 reports the command 0
  b.MainMap.Write(0xC200, 0x5C);
  b.Sound.Control = 0x18;
  b.Sound.Mute = true;
  b.Sound.IrqPending = true;
  b.NmiEnable = b.Video.StarsOn = b.Video.BlueOn = b.Video.FlipX = b.Video.FlipY = true;
  b.Sound.Filter = 0x123;
  b.Video.StarBlinkSeconds = 0.5;
  b.Video.StarBlink = 9;
  b.In0 = 0x7F;
  b.Dsw2 = 0x0E;
  b.Sound.Ay[1].State.Reg[3] = 0x0A;
  // The PPI writes above have already reported commands, so only the count from here on shows
  // whether Reset reports another.
  const size_t heardBefore = heard.Commands.size();

  b.Reset();

  EXPECT_EQ(b.MainCpu.Cycles, 0u);
  EXPECT_EQ(b.Sound.Cpu.Cycles, 0u);
  EXPECT_EQ(b.MainCpu.PC, 0);
  EXPECT_EQ(b.FrameStartMain, 0u);
  EXPECT_EQ(b.FrameStartSound, 0.0);
  EXPECT_FALSE(b.NmiEnable || b.Sound.IrqPending || b.Sound.Mute);
  EXPECT_EQ(b.Sound.Control, 0);
  for (const Ppi8255& ppi : b.Ppi) {
    EXPECT_TRUE(ppi.State.InputA && ppi.State.InputB && ppi.State.InputCHigh && ppi.State.InputCLow);
    EXPECT_EQ(ppi.State.Latch, (std::array<uint8_t, 3>{0, 0, 0}));
  }
  EXPECT_EQ(heard.Commands.size(), heardBefore) << "resetting the PPIs tells no listener";
  // Reset clears PPI 1's port latches without passing the zeros on, so the command latch keeps
  // 0x5C while port A's own latch holds 0. Control differs: it is cleared.
  EXPECT_EQ(b.Sound.Command, 0x5C);
  EXPECT_EQ(b.VideoRam[7], 0x70);
  EXPECT_EQ(b.Ram[1], 0x11);
  EXPECT_EQ(b.Sound.Ram[2], 0x22);
  EXPECT_EQ(b.ObjectRam[3], 0x33);
  EXPECT_TRUE(b.Video.StarsOn && b.Video.BlueOn && b.Video.FlipX && b.Video.FlipY);
  EXPECT_EQ(b.Sound.Filter, 0x123);
  EXPECT_EQ(b.Video.StarBlinkSeconds, 0.5);
  EXPECT_EQ(b.Video.StarBlink, 9);
  EXPECT_EQ(b.Frames, 2u);
  EXPECT_EQ(b.In0, 0x7F);
  EXPECT_EQ(b.Dsw2, 0x0E);
  EXPECT_EQ(b.Sound.Ay[1].State.Reg[3], 0x0A);
  EXPECT_EQ(b.Sound.CommandListener, &heard);
}

// Unlike Reset, this also wipes memory. Each RAM gets its own nonzero fill so that a skipped one
// shows, and the stars latch proves that video state survives even here.
TEST(Board, PowerOnClearsTheFourRams) {
  Rig r;
  Board& b = *r.Board;
  b.Ram.fill(1);
  b.VideoRam.fill(2);
  b.ObjectRam.fill(3);
  b.Sound.Ram.fill(4);
  b.Video.StarsOn = true;
  b.MainCpu.PC = 0x1234;
  b.PowerOn();
  for (uint8_t v : b.Ram) ASSERT_EQ(v, 0);
  for (uint8_t v : b.VideoRam) ASSERT_EQ(v, 0);
  for (uint8_t v : b.ObjectRam) ASSERT_EQ(v, 0);
  for (uint8_t v : b.Sound.Ram) ASSERT_EQ(v, 0);
  EXPECT_EQ(b.MainCpu.PC, 0);
  EXPECT_TRUE(b.Video.StarsOn);
}

// PPI 0's ports carry the controls with the switch banks mixed in; the
// images are read live, so a host change shows at the next read.
TEST(Wiring, Ppi0ReadsInputsAndSwitches) {
  struct Case {
    std::string Name;
    uint8_t In0, In1, In2, Dsw1, Dsw2;
    uint8_t A, B, C;
  };
  const Case cases[] = {
      {"released, switches off", 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFC, 0xF1},
      {"bank 1 bit 1", 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0xFF, 0xFE, 0xF1},
      {"bank 1 beyond bit 1 ignored", 0xFF, 0xFF, 0xFF, 0xFC, 0x00, 0xFF, 0xFC, 0xF1},
      {"bank 2 supplies bits 1-3", 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x0E},
      {"bank 2 beyond bits 1-3 ignored", 0xFF, 0xFF, 0x00, 0x00, 0xF1, 0xFF, 0xFC, 0x00},
      {"input bits pass", 0x5A, 0xA7, 0x11, 0x00, 0x00, 0x5A, 0xA4, 0x11},
  };
  Rig r;
  Board& b = *r.Board;
  for (const Case& tc : cases) {
    // Port A is In0 unchanged. Port B loses the low two bits of In1 and takes bit 1 from Dsw1:
    // 0xA7 with the switches off reads 0xA4. Port C takes bits 1-3 from Dsw2 and the rest from
    // In2: 0xFF with the switches off reads 0xF1.
    b.In0 = tc.In0, b.In1 = tc.In1, b.In2 = tc.In2, b.Dsw1 = tc.Dsw1, b.Dsw2 = tc.Dsw2;
    EXPECT_EQ(b.MainMap.Read(0x8100), tc.A) << tc.Name;
    EXPECT_EQ(b.MainMap.Read(0x8101), tc.B) << tc.Name;
    EXPECT_EQ(b.MainMap.Read(0x8102), tc.C) << tc.Name;
  }
}

TEST(Wiring, SoundCommandLatchReportsEveryByteIncludingModeSets) {
  Rig r;
  Board& b = *r.Board;
  Heard heard;
  b.Sound.CommandListener = &heard;
  b.MainMap.Write(0x8200, 0x42);  // port A still an input: the latch sees 0xFF
  b.MainMap.Write(0x8203, 0x80);  // all outputs: latches and reports 0
  b.MainMap.Write(0x8200, 0x06);
  b.MainMap.Write(0x8200, 0x06);  // repeats are reported too
  EXPECT_EQ(heard.Commands, (std::vector<int>{0xFF, 0x00, 0x06, 0x06}));
  EXPECT_EQ(b.Sound.Command, 0x06);
  b.Sound.CommandListener = nullptr;
  b.MainMap.Write(0x8200, 0x02);  // no listener: latched all the same
  EXPECT_EQ(b.Sound.Command, 0x02);
}

// The sound CPU's interrupt is clocked by a falling edge on PPI 1 port B
// bit 3; bit 4 mutes the output.
TEST(Wiring, SoundControlEdgesAndMute) {
  struct Case {
    std::string Name;
    std::vector<uint8_t> Writes;  // after making port B an output
    bool Irq, Mute;
  };
  const Case cases[] = {
      {"falling edge", {0x08, 0x00}, true, false},
      {"rising edge", {0x00, 0x08}, false, false},
      {"held high", {0x08, 0x08}, false, false},
      {"other bits falling", {0xF7, 0x00}, false, false},
      {"mute", {0x10}, false, true},
      {"unmute", {0x10, 0x00}, false, false},
      {"edge with mute", {0x08, 0x10}, true, true},
      {"pending survives a rising edge", {0x08, 0x00, 0x08}, true, false},
  };
  for (const Case& tc : cases) {
    // A pending interrupt outlasts later writes, so each case needs a fresh board.
    Rig r;
    Board& b = *r.Board;
    // The mode set leaves port B driving 0, so the first write of a case can raise bit 3 but never
    // drop it. In "edge with mute", going from 0x08 to 0x10 drops bit 3 and raises bit 4 in one
    // write.
    b.MainMap.Write(0x8203, 0x80);
    for (uint8_t v : tc.Writes) b.MainMap.Write(0x8201, v);
    EXPECT_EQ(b.Sound.IrqPending, tc.Irq) << tc.Name;
    EXPECT_EQ(b.Sound.Mute, tc.Mute) << tc.Name;
    EXPECT_EQ(b.Sound.Control, tc.Writes.back()) << tc.Name;
  }
}

TEST(Wiring, ModeSetOnPpi1DrivesControlLow) {
  Rig r;
  Board& b = *r.Board;
  b.MainMap.Write(0x8203, 0x80);
  b.MainMap.Write(0x8201, 0x08);
  // Nothing may be pending yet, or the check after the second mode set would prove nothing.
  ASSERT_FALSE(b.Sound.IrqPending);
  b.MainMap.Write(0x8203, 0x80);  // clears port B's latch: a falling edge
  EXPECT_TRUE(b.Sound.IrqPending);
  EXPECT_EQ(b.Sound.Control, 0x00);

  // A second board is needed because the first already has its interrupt pending. As an input the
  // port reads 0xFF: bit 3 stays high, so there is no edge, but bit 4 goes high and mutes the
  // sound.
  Rig r2;
  r2.Board->MainMap.Write(0x8203, 0x80);
  r2.Board->MainMap.Write(0x8201, 0x08);
  r2.Board->MainMap.Write(0x8203, 0x82);  // port B back to input: it floats high, no edge
  EXPECT_FALSE(r2.Board->Sound.IrqPending);
  EXPECT_EQ(r2.Board->Sound.Control, 0xFF);
  EXPECT_TRUE(r2.Board->Sound.Mute);
}

// The byte repeats every 5120 cycles and its low four bits stay 0xE. Bit 7 marks the second half,
// from 2560 on. Within a half, bit 4 follows bit 8 of the count, bit 5 follows bit 10 and bit 6
// follows bit 11; bit 9 does not appear, so 512 reads like 0. For 5119, the offset 2559 gives
// 0x5E, and bit 7 makes it 0xDE.
TEST(Wiring, SoundTimerByte) {
  struct Case {
    uint64_t Cycles;
    uint8_t Want;
  };
  const Case cases[] = {
      {0, 0x0E},
      {255, 0x0E},
      {256, 0x1E},
      {511, 0x1E},
      {512, 0x0E},
      {1024, 0x2E},
      {2048, 0x4E},
      {2559, 0x5E},
      {2560, 0x8E},
      {2560 + 256, 0x9E},
      {5119, 0xDE},
      {5120, 0x0E},
      {5120 * 1000 + 256, 0x1E},
  };
  for (const Case& tc : cases) EXPECT_EQ(SoundTimer(tc.Cycles), tc.Want) << tc.Cycles;
}

TEST(Wiring, Ay0PortsCarryCommandAndTimer) {
  Rig r;
  Board& b = *r.Board;
  b.Sound.Command = 0x42;
  b.Sound.Cpu.Cycles = 2560;
  b.Sound.Ay[0].Address(7);
  b.Sound.Ay[0].Write(0x3F);  // both ports inputs
  b.Sound.Ay[0].Address(14);
  EXPECT_EQ(b.SoundMap.In(0x80), 0x42);
  b.Sound.Ay[0].Address(15);
  EXPECT_EQ(b.SoundMap.In(0x80), 0x8E);
  // The register address stays latched after a read, and the timer is worked out at the moment of
  // reading, so changing the cycle count alone changes the next byte.
  b.Sound.Cpu.Cycles = 256;
  EXPECT_EQ(b.SoundMap.In(0x80), 0x1E);
  // AY 1 has nothing on its ports.
  b.Sound.Ay[1].Address(7);
  b.Sound.Ay[1].Write(0x3F);
  b.Sound.Ay[1].Address(14);
  // An unconnected AY port reads 0x00, unlike an unselected bus, which reads 0xFF.
  EXPECT_EQ(b.SoundMap.In(0x20), 0x00);
}

}  // namespace
}  // namespace board
