#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "board/board.h"
#include "rig.h"

namespace board {
namespace {

using testing::Heard;
using testing::Rig;

// NMI handler at 0x66 for the main CPU: count NMIs in RAM byte 0.
//   ld hl,0x4000 / inc (hl) / retn
constexpr std::initializer_list<uint8_t> kCountNMI = {0x21, 0x00, 0x40, 0x34, 0xED, 0x45};

// The NMI is raised at the start of line 240, and only if the latch is set
// at that moment.
TEST(Frame, NmiAtLine240OnlyWhenEnabledThen) {
  struct Case {
    std::string Name;
    std::initializer_list<uint8_t> Program;
    std::vector<int> Counts;  // NMIs counted after each frame
  };
  const Case cases[] = {
      {"enabled from the start",
       {
           0x31, 0x00, 0x48,  // ld sp,0x4800
           0x3E, 0x01,        // ld a,1
           0x32, 0x01, 0x68,  // ld (0x6801),a
           0x18, 0xFE,        // jr $
       },
       {1, 2, 3}},
      {"enabled after line 240 of the first frame",
       {
           0x31, 0x00, 0x48,        // ld sp,0x4800
           0x01, 0x3A, 0x07,        // ld bc,1850: about 48000 cycles
           0x0B, 0x78, 0xB1, 0x20,  // dec bc / ld a,b / or c / jr nz,-5
           0xFB,                    //
           0x3E, 0x01,              // ld a,1
           0x32, 0x01, 0x68,        // ld (0x6801),a
           0x18, 0xFE,              // jr $
       },
       {0, 1, 2}},
      {"enabled, then disabled before line 240",
       {
           0x31, 0x00, 0x48,        // ld sp,0x4800
           0x3E, 0x01,              // ld a,1
           0x32, 0x01, 0x68,        // ld (0x6801),a
           0x01, 0xE8, 0x03,        // ld bc,1000: about 26000 cycles
           0x0B, 0x78, 0xB1, 0x20,  // dec bc / ld a,b / or c / jr nz,-5
           0xFB,                    //
           0x32, 0x01, 0x68,        // ld (0x6801),a with a = 0
           0x18, 0xFE,              // jr $
       },
       {0, 0, 0}},
  };
  for (const Case& tc : cases) {
    Rig r;
    r.Main(0, tc.Program);
    r.Main(0x66, kCountNMI);
    for (size_t f = 0; f < tc.Counts.size(); f++) {
      r.Board->RunFrame();
      EXPECT_EQ(r.Board->Ram[0], tc.Counts[f]) << tc.Name << ", frame " << f;
    }
  }
}

// A NOP slide shows where the NMI lands: it interrupts the first instruction
// that would start at or after cycle 240 * 192.
TEST(Frame, NmiComesBetweenLines239And240) {
  Rig r;
  r.Main(0, {
                0x31, 0x00, 0x48,  // ld sp,0x4800    10
                0x3E, 0x01,        // ld a,1           7
                0x32, 0x01, 0x68,  // ld (0x6801),a   13
                0xC3, 0x00, 0x01,  // jp 0x0100       10, then NOPs of 4 cycles
            });
  r.Main(0x66, {
                   0xE1,              // pop hl
                   0x22, 0x00, 0x40,  // ld (0x4000),hl
                   0x18, 0xFE,        // jr $
               });
  r.Board->RunFrame();
  // 40 + 4k >= 46080 first for k = 11510 NOPs.
  const int pushed = r.Board->Ram[0] | r.Board->Ram[1] << 8;
  EXPECT_EQ(pushed, 0x100 + 11510);
}

TEST(Frame, CyclePositionsStayOnTheGrid) {
  Rig r;
  // inc (hl) / jr -3: 23 cycles a pass, so every line overruns its target.
  r.Main(0, {0x34, 0x18, 0xFD});
  r.Sound(0, {0x34, 0x18, 0xFD});
  for (uint64_t n = 1; n <= 120; n++) {
    r.Board->RunFrame();
    const Board& b = *r.Board;
    ASSERT_EQ(b.FrameStartMain, n * 50688);
    ASSERT_GE(b.MainCpu.Cycles, n * 50688);
    ASSERT_LT(b.MainCpu.Cycles, n * 50688 + 23) << "overruns must not add up";
    ASSERT_NEAR(b.FrameStartSound, n * 29531.238, 1e-6);
    ASSERT_GE(b.Sound.Cpu.Cycles, uint64_t(b.FrameStartSound));
    ASSERT_LT(b.Sound.Cpu.Cycles, uint64_t(b.FrameStartSound) + 23);
    ASSERT_EQ(b.Frames, n);
  }
  EXPECT_GE(r.Board->Sound.Mixer.State.PendingCycles, 0);
  EXPECT_LT(r.Board->Sound.Mixer.State.PendingCycles, 256 + 23);
}

TEST(Frame, StarsBlinkEvery0_8316SecondsOfBoardTime) {
  Rig r;
  Board& b = *r.Board;
  // 0.0165 s per frame: 50 frames are 0.825 s, 51 are 0.8415 s.
  const std::pair<int, int> after[] = {{50, 0}, {51, 1}, {100, 1}, {101, 2}};
  int ran = 0;
  for (auto [frames, blink] : after) {
    for (; ran < frames; ran++) b.RunFrame();
    EXPECT_EQ(b.Video.StarBlink, blink) << frames << " frames";
  }
  EXPECT_NEAR(b.Video.StarBlinkSeconds, 101 * 0.0165 - 2 * 0.8316, 1e-9);
}

// A state may bring any count of steps: the largest goes round to 0, which
// keeps the two bits the stars show in step.
TEST(Frame, TheStarBlinkCountGoesRoundFromTheLargest) {
  Rig r;
  Board& b = *r.Board;
  b.Video.StarBlink = std::numeric_limits<int>::max();
  b.Video.StarBlinkSeconds = 0.83;
  b.RunFrame();
  EXPECT_EQ(b.Video.StarBlink, 0);
}

// The whole command path: the main program sets PPI 1 up, writes a command
// to port A and drops port B bit 3; the sound program's interrupt handler
// reads the command through AY 0 port A.
TEST(Frame, SoundCommandReachesTheSoundCpu) {
  Rig r;
  r.Main(0, {
                0x31, 0x00, 0x48,  // ld sp,0x4800
                0x3E, 0x80,        // ld a,0x80
                0x32, 0x03, 0x82,  // ld (0x8203),a   PPI 1: all outputs
                0x3E, 0x08,        // ld a,0x08
                0x32, 0x01, 0x82,  // ld (0x8201),a   control bit 3 high
                0x3E, 0x42,        // ld a,0x42
                0x32, 0x00, 0x82,  // ld (0x8200),a   the command
                0xAF,              // xor a
                0x32, 0x01, 0x82,  // ld (0x8201),a   falling edge: sound IRQ
                0x18, 0xFE,        // jr $
            });
  r.Sound(0, {
                 0x31, 0x00, 0x84,  // ld sp,0x8400
                 0x3E, 0x07,        // ld a,7
                 0xD3, 0x40,        // out (0x40),a    AY 0 register 7
                 0x3E, 0x3F,        // ld a,0x3f
                 0xD3, 0x80,        // out (0x80),a    ports are inputs
                 0xED, 0x56,        // im 1
                 0xFB,              // ei
                 0x18, 0xFE,        // jr $
             });
  r.Sound(0x38, {
                    0x3E, 0x0E,        // ld a,14
                    0xD3, 0x40,        // out (0x40),a
                    0xDB, 0x80,        // in a,(0x80)     the command
                    0x32, 0x00, 0x80,  // ld (0x8000),a
                    0x21, 0x01, 0x80,  // ld hl,0x8001
                    0x34,              // inc (hl)        count interrupts
                    0xFB,              // ei
                    0xC9,              // ret
                });
  Heard heard;
  r.Board->Sound.CommandListener = &heard;
  r.Board->RunFrame();
  r.Board->RunFrame();
  const Board& b = *r.Board;
  EXPECT_EQ(b.Sound.Ram[0], 0x42);
  EXPECT_EQ(b.Sound.Ram[1], 1) << "one edge, one interrupt";
  EXPECT_FALSE(b.Sound.IrqPending);
  EXPECT_EQ(heard.Commands, (std::vector<int>{0x00, 0x42}));
}

// A pending sound interrupt is offered before every instruction and taken
// only once the CPU accepts it: here one instruction after EI.
TEST(Frame, PendingSoundIrqWaitsForTheCpu) {
  for (bool enables : {true, false}) {
    Rig r;
    r.Sound(0, {
                   0x31, 0x00, 0x84,             // ld sp,0x8400
                   0xED, 0x56,                   // im 1
                   0x06, 0x32,                   // ld b,50
                   0x10, 0xFE,                   // djnz $
                   uint8_t(enables ? 0xFB : 0),  // ei (or nop)
                   0x00,                         // nop
                   0x00,                         // nop  <- interrupted here
                   0x18, 0xFE,                   // jr $
               });
    r.Sound(0x38, {
                      0xE1,              // pop hl
                      0x22, 0x00, 0x80,  // ld (0x8000),hl
                      0x18, 0xFE,        // jr $
                  });
    r.Board->Sound.IrqPending = true;
    r.Board->RunFrame();
    const Board& b = *r.Board;
    if (enables) {
      EXPECT_FALSE(b.Sound.IrqPending);
      EXPECT_EQ(b.Sound.Ram[0] | b.Sound.Ram[1] << 8, 0x000B);
    } else {
      EXPECT_TRUE(b.Sound.IrqPending) << "a refused interrupt stays pending";
      EXPECT_EQ(b.Sound.Ram[0] | b.Sound.Ram[1] << 8, 0);
    }
  }
}

// The sound program reads the timer through AY 0 port B at two known
// moments, then reads and writes the filter latch.
TEST(Frame, SoundProgramSeesTimerAndFilterLatch) {
  Rig r;
  r.Sound(0, {
                 0x31, 0x00, 0x84,  // ld sp,0x8400
                 0x3E, 0x07,        // ld a,7
                 0xD3, 0x40,        // out (0x40),a
                 0x3E, 0x3F,        // ld a,0x3f
                 0xD3, 0x80,        // out (0x80),a    ports are inputs
                 0x3E, 0x0F,        // ld a,15
                 0xD3, 0x40,        // out (0x40),a    select port B
                 0x06, 0xC8,        // ld b,200
                 0x10, 0xFE,        // djnz $          to about cycle 2670
                 0xDB, 0x80,        // in a,(0x80)
                 0x32, 0x00, 0x80,  // ld (0x8000),a
                 0x06, 0x14,        // ld b,20
                 0x10, 0xFE,        // djnz $          to about cycle 2950
                 0xDB, 0x80,        // in a,(0x80)
                 0x32, 0x01, 0x80,  // ld (0x8001),a
                 0x3A, 0x00, 0x90,  // ld a,(0x9000)
                 0x32, 0x02, 0x80,  // ld (0x8002),a
                 0x32, 0xBC, 0x9A,  // ld (0x9abc),a
                 0x18, 0xFE,        // jr $
             });
  r.Board->RunFrame();
  const Board& b = *r.Board;
  EXPECT_EQ(b.Sound.Ram[0], 0x8E);  // cycles 2560-2815
  EXPECT_EQ(b.Sound.Ram[1], 0x9E);  // cycles 2816-3071
  EXPECT_EQ(b.Sound.Ram[2], 0xFF);  // the filter latch is write-only
  EXPECT_EQ(b.Sound.Filter, 0xABC);
}

// A sound program that mutes the board through PPI 1 port B: every sample
// of the frame is silence, though a channel is held at full level.
TEST(Frame, MutedBoardGivesSilence) {
  Rig r;
  r.Main(0, {
                0x3E, 0x80,        // ld a,0x80
                0x32, 0x03, 0x82,  // ld (0x8203),a
                0x3E, 0x10,        // ld a,0x10
                0x32, 0x01, 0x82,  // ld (0x8201),a   mute
                0x18, 0xFE,        // jr $
            });
  r.Board->Sound.Ay[0].State.Reg[8] = 15;
  r.Board->SetRate(48484);
  r.Board->RunFrame();
  const std::vector<float> s = r.Board->DrainSamples();
  EXPECT_NEAR(double(s.size()), 1600, 2);
  for (float v : s) ASSERT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace board

namespace board {
namespace {

// A frame run for its picture alone leaves the main side exactly as a whole
// frame does, while the sound board stands still and its listener hears
// nothing. The main program keeps sending commands, counts NMIs and fills
// video RAM; the sound program keeps the AY playing.
TEST(Frame, APictureFrameRunsTheMainSideAloneAndSilently) {
  auto build = [] {
    auto rig = std::make_unique<Rig>();
    rig->Main(0, {
                     0x31, 0x00, 0x48,  // ld sp,0x4800
                     0x3E, 0x80,        // ld a,0x80
                     0x32, 0x03, 0x82,  // ld (0x8203),a   PPI 1: all outputs
                     0x3E, 0x01,        // ld a,1
                     0x32, 0x01, 0x68,  // ld (0x6801),a   NMI on
                     0x21, 0x00, 0x48,  // loop: ld hl,0x4800
                     0x3A, 0x00, 0x40,  // ld a,(0x4000)   NMIs so far
                     0x32, 0x00, 0x82,  // ld (0x8200),a   as the command
                     0x77,              // ld (hl),a       into video RAM
                     0x2C,              // inc l
                     0x20, 0xFC,        // jr nz,-4
                     0x18, 0xF1,        // jr loop
                 });
    // NMIs counted in RAM byte 0, HL left alone:
    //   push af / ld a,(0x4000) / inc a / ld (0x4000),a / pop af / retn
    rig->Main(0x66, {0xF5, 0x3A, 0x00, 0x40, 0x3C, 0x32, 0x00, 0x40, 0xF1, 0xED, 0x45});
    rig->Sound(0, {
                      0x3E, 0x08, 0xD3, 0x40,  // AY 0 register 8
                      0x3E, 0x0F, 0xD3, 0x80,  // channel A at full volume
                      0x18, 0xFE,              // jr $
                  });
    return rig;
  };
  auto whole = build();
  auto picture = build();
  Heard wholeHeard, pictureHeard;
  whole->Board->Sound.CommandListener = &wholeHeard;
  picture->Board->Sound.CommandListener = &pictureHeard;
  whole->Board->RunFrame();
  picture->Board->RunFrame();
  (void)whole->Board->DrainSamples();
  (void)picture->Board->DrainSamples();
  const uint64_t soundCycles = picture->Board->Sound.Cpu.Cycles;
  const size_t heardBefore = pictureHeard.Commands.size();

  for (int frame = 1; frame <= 3; frame++) {
    SCOPED_TRACE(frame);
    whole->Board->RunFrame();
    picture->Board->RunPictureFrame();
    const Board& w = *whole->Board;
    const Board& p = *picture->Board;
    EXPECT_EQ(p.Ram, w.Ram);
    EXPECT_EQ(p.VideoRam, w.VideoRam);
    EXPECT_EQ(p.ObjectRam, w.ObjectRam);
    EXPECT_EQ(p.MainCpu.PC, w.MainCpu.PC);
    EXPECT_EQ(p.MainCpu.Cycles, w.MainCpu.Cycles);
    EXPECT_EQ(p.FrameStartMain, w.FrameStartMain);
    EXPECT_EQ(p.Frames, w.Frames);
    EXPECT_EQ(p.Video.StarBlinkSeconds, w.Video.StarBlinkSeconds);
    EXPECT_EQ(p.Sound.Command, w.Sound.Command) << "the latch still takes what the main CPU writes";
    EXPECT_EQ(p.Ram[0], frame + 1) << "NMIs counted";

    EXPECT_EQ(p.Sound.Cpu.Cycles, soundCycles) << "the sound CPU stands still";
    EXPECT_TRUE(p.Sound.Mixer.Samples.empty()) << "no sound is made";
    EXPECT_EQ(pictureHeard.Commands.size(), heardBefore) << "the listener hears nothing";
    EXPECT_EQ(p.Sound.CommandListener, &pictureHeard) << "and is still there afterwards";
  }
  EXPECT_GT(wholeHeard.Commands.size(), heardBefore);
}

}  // namespace
}  // namespace board
