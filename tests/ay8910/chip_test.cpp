/*
 * Drives the sound chip through register writes and single ticks, then checks its public State and
 * the three channel levels from Output. Set and Get go through the address latch, while some tests
 * write State directly to reach a combination at once. Tone, noise and envelope are each measured
 * in ticks, with a period of 0 counting as 1. The last test runs two copies of a chip side by
 * side, one ticked step by step and one using StepsToEvent and Skip, and requires them to agree
 * after each event.
 */
#include "ay8910/chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

namespace ay8910 {
namespace {

// Port wiring with fixed inputs, 0x5A on A and 0xA5 on B, and a log of port
// B writes.
struct FixedPorts : Ports {
  std::vector<uint8_t> Written;
  uint8_t ReadPortA() override { return 0x5A; }
  uint8_t ReadPortB() override { return 0xA5; }
  void WritePortB(uint8_t value) override { Written.push_back(value); }
};

// A chip as the board starts it: power-on state, everything disabled.
Chip BoardChip(Ports* ports = nullptr) {
  Chip c(ports);
  // Register 7 enables with cleared bits, so 0xFF turns off tone and noise on the three channels;
  // its top two bits make both ports outputs.
  c.WriteRegister(7, 0xFF);
  return c;
}

// Selects the register and then writes it, so the address latch is left pointing at reg.
void Set(Chip& c, uint8_t reg, uint8_t value) {
  c.Address(reg);
  c.Write(value);
}

uint8_t Get(Chip& c, uint8_t reg) {
  c.Address(reg);
  return c.Read();
}

// Index of the level table entry a channel outputs, or -1 when it is none.
int LevelOf(double out) {
  static constexpr double kTable[16] = {0.0,    0.0137, 0.0205, 0.0291, 0.0423, 0.0618, 0.0847, 0.1369,
                                        0.1691, 0.2647, 0.3527, 0.4499, 0.5704, 0.6873, 0.8482, 1.0};
  for (int i = 0; i < 16; i++) {
    // Compared exactly on purpose: a level that had been scaled or mixed matches no entry and
    // gives -1.
    if (out == kTable[i]) return i;
  }
  return -1;
}

// Switching tone and noise off does not mute a channel, since its level is then output steadily.
// The silence comes from the level registers, which are still 0.
TEST(Chip, BoardStartStateIsSilent) {
  Chip c = BoardChip();
  for (int i = 0; i < 100; i++) {
    c.Tick();
    EXPECT_EQ(c.Output(), (std::array<double, 3>{0.0, 0.0, 0.0}));
  }
}

TEST(Chip, DefaultNoiseRegisterIsUsable) {
  // A chip whose owner never reset it must still make noise, and so must one
  // reset after its shift register was cleared.
  for (bool reset : {false, true}) {
    Chip c;
    if (reset) {
      // A shift register fed by XOR can never leave zero by itself, so Reset has to seed it again.
      c.State.Lfsr = 0;
      c.Reset();
    }
    c.State.Reg[7] = 0xFF;
    uint32_t first = c.State.Lfsr;
    // With register 6 at 0 the noise shifts every 2 ticks, so 4 ticks give two shifts.
    for (int i = 0; i < 4; i++) c.Tick();
    EXPECT_NE(c.State.Lfsr, 0u) << "reset " << reset;
    EXPECT_NE(c.State.Lfsr, first) << "reset " << reset;
  }
}

// The full byte is stored and unused bits are dropped only on reading: 0xEA in register 9 stays
// 0xEA in State.Reg and reads as 0xEA & 0x1F = 0x0A. No ports are wired, so registers 14 and 15
// return their latches.
TEST(Chip, ReadMasksAndStoresUnmasked) {
  struct Case {
    uint8_t Reg, Written, Read;
  };
  const Case cases[] = {
      {0, 0xFF, 0xFF},  {1, 0xFF, 0x0F},  {2, 0xA5, 0xA5},  {3, 0xF3, 0x03},  {4, 0xFF, 0xFF},  {5, 0xFF, 0x0F},
      {6, 0xFF, 0x1F},  {7, 0xFF, 0xFF},  {8, 0xFF, 0x1F},  {9, 0xEA, 0x0A},  {10, 0xFF, 0x1F}, {11, 0xFF, 0xFF},
      {12, 0xFF, 0xFF}, {13, 0xFF, 0x0F}, {14, 0x5A, 0x5A}, {15, 0xC3, 0xC3},
  };
  for (const Case& tc : cases) {
    Chip c = BoardChip();
    Set(c, tc.Reg, tc.Written);
    EXPECT_EQ(Get(c, tc.Reg), tc.Read) << "register " << int(tc.Reg);
    EXPECT_EQ(c.State.Reg[tc.Reg], tc.Written) << "register " << int(tc.Reg);
  }
}

TEST(Chip, AddressLatchKeepsLowFourBits) {
  Chip c = BoardChip();
  c.Address(0x18);
  EXPECT_EQ(c.State.Address, 0x08);
  c.Write(0x0C);
  EXPECT_EQ(c.State.Reg[8], 0x0C);
  c.Address(0xF1);
  EXPECT_EQ(c.State.Address, 0x01);
  // A write by register number leaves the latch alone.
  c.WriteRegister(9, 0x0D);
  EXPECT_EQ(c.State.Reg[9], 0x0D);
  EXPECT_EQ(c.State.Address, 0x01);
}

// Bit 6 of register 7 sets the direction of port A and bit 7 that of port B, with 1 for output. An
// input reads the wiring if there is any; otherwise the latch is read back. With 0xBF, port A
// gives 0x5A and port B gives 0x22.
TEST(Chip, PortReads) {
  struct Case {
    const char* Name;
    uint8_t Enable;  // register 7
    uint8_t Reg;
    bool Wired;
    uint8_t Want;
  };
  // Each port latch holds 0x11 (A) or 0x22 (B); the wiring gives 0x5A (A) and 0xA5 (B).
  const Case cases[] = {
      {"A input, wired", 0x3F, 14, true, 0x5A},
      {"A output", 0x7F, 14, true, 0x11},
      {"A input, not wired", 0x3F, 14, false, 0x11},
      {"B input, wired", 0x3F, 15, true, 0xA5},
      {"B output", 0xBF, 15, true, 0x22},
      {"B input, not wired", 0x3F, 15, false, 0x22},
      {"A input while B is an output", 0xBF, 14, true, 0x5A},
      {"B input while A is an output", 0x7F, 15, true, 0xA5},
  };
  for (const Case& tc : cases) {
    FixedPorts ports;
    Chip c = BoardChip(tc.Wired ? &ports : nullptr);
    Set(c, 14, 0x11);
    Set(c, 15, 0x22);
    Set(c, 7, tc.Enable);
    EXPECT_EQ(Get(c, tc.Reg), tc.Want) << tc.Name;
  }
}

// The direction bit does not gate the report: 0x3F makes port B an input and 0xFF an output, yet
// both give the same log.
TEST(Chip, PortBWriteSeesEveryRegister15Write) {
  for (uint8_t enable : {0x3F, 0xFF}) {
    FixedPorts ports;
    Chip c = BoardChip(&ports);
    Set(c, 7, enable);
    Set(c, 15, 0x12);
    Set(c, 14, 0x34);  // port A: not reported
    Set(c, 15, 0x56);
    EXPECT_EQ(ports.Written, (std::vector<uint8_t>{0x12, 0x56})) << "register 7 = " << int(enable);
  }
  Chip c = BoardChip();
  Set(c, 15, 0x99);  // nothing wired: nothing happens
  EXPECT_EQ(c.State.Reg[15], 0x99);
}

// Ticks between successive flips of a channel's tone flip-flop.
std::vector<int> ToneFlipGaps(Chip& c, int channel, int flips) {
  std::vector<int> gaps;
  int since = 0;
  // Ends only after the requested number of flips. Tones keep counting while register 7 disables
  // them, so a BoardChip can be measured as it is. The first gap runs from the call, so it is a
  // full half-period only if the counter starts at 0.
  while (static_cast<int>(gaps.size()) < flips) {
    bool before = c.State.ToneOut[channel];
    c.Tick();
    since++;
    if (c.State.ToneOut[channel] != before) {
      gaps.push_back(since);
      since = 0;
    }
  }
  return gaps;
}

// The flip-flop changes every (coarse & 0x0F) * 256 + fine ticks, or every tick when that is 0.
// Fine 0x34 with coarse 0x02 gives 0x234 = 564 ticks per flip.
TEST(Chip, TonePeriods) {
  struct Case {
    uint8_t Fine, Coarse;
    int HalfPeriod;
  };
  const Case cases[] = {
      {0x00, 0x00, 1},    {0x01, 0x00, 1},     {0x05, 0x00, 5},
      {0x00, 0x01, 256},  {0x34, 0x02, 0x234}, {0x00, 0xF1, 256},  // upper coarse bits are not part of the period
      {0xFF, 0x0F, 4095},
  };
  for (const Case& tc : cases) {
    for (int ch = 0; ch < 3; ch++) {
      Chip c = BoardChip();
      // Registers 2 * ch and 2 * ch + 1 hold the fine and coarse period of channel ch.
      Set(c, 2 * ch, tc.Fine);
      Set(c, 2 * ch + 1, tc.Coarse);
      EXPECT_EQ(ToneFlipGaps(c, ch, 3), std::vector<int>(3, tc.HalfPeriod))
          << "channel " << ch << " fine " << int(tc.Fine) << " coarse " << int(tc.Coarse);
    }
  }
}

// A period write moves only the limit and leaves the running count. Here the count is 6 when the
// period drops from 10 to 3, so the next tick finds it past the limit, flips the output and starts
// again from 0.
TEST(Chip, PeriodWritesKeepTheCounters) {
  Chip c = BoardChip();
  Set(c, 0, 10);
  for (int i = 0; i < 6; i++) c.Tick();
  ASSERT_EQ(c.State.ToneCount[0], 6);
  Set(c, 0, 3);  // already past the new period: flips on the next step
  bool before = c.State.ToneOut[0];
  c.Tick();
  EXPECT_NE(c.State.ToneOut[0], before);
  EXPECT_EQ(c.State.ToneCount[0], 0);

  c = BoardChip();
  Set(c, 6, 20);
  // The envelope counts only once a shape has been written, so this write is needed for
  // EnvelopeCount to move.
  Set(c, 13, 0x0E);
  Set(c, 11, 50);
  // Seven ticks stay below both limits, 2 * 20 for the noise and 2 * 50 for the envelope, so
  // neither counter has started over.
  for (int i = 0; i < 7; i++) c.Tick();
  ASSERT_EQ(c.State.NoiseCount, 7);
  ASSERT_EQ(c.State.EnvelopeCount, 7u);
  Set(c, 6, 5);
  Set(c, 11, 60);
  Set(c, 12, 1);
  EXPECT_EQ(c.State.NoiseCount, 7);
  EXPECT_EQ(c.State.EnvelopeCount, 7u);
}

// ZeroPeriodSilent looks at the 12-bit period, so coarse 0xF0 still counts as 0, and it mutes only
// a channel whose tone is enabled.
TEST(Chip, ZeroTonePeriod) {
  struct Case {
    const char* Name;
    bool ZeroSilent;
    uint8_t Enable;
    uint8_t Fine, Coarse;
    bool AlwaysSilent, AlwaysFull;
  };
  // Channel A at fixed level 15.
  const Case cases[] = {
      {"period 0 plays like period 1", false, 0xFE, 0, 0, false, false},
      {"silenced when the option is on", true, 0xFE, 0, 0, true, false},
      {"a coarse bit makes the period non-zero", true, 0xFE, 0, 1, false, false},
      {"upper coarse bits do not", true, 0xFE, 0, 0xF0, true, false},
      {"tone disabled: the option does not apply", true, 0xFF, 0, 0, false, true},
  };
  for (const Case& tc : cases) {
    Chip c = BoardChip();
    c.ZeroPeriodSilent = tc.ZeroSilent;
    Set(c, 0, tc.Fine);
    Set(c, 1, tc.Coarse);
    Set(c, 7, tc.Enable);
    Set(c, 8, 0x0F);
    bool sawSilent = false, sawFull = false;
    // Long enough for a whole wave of the longest period used: coarse 1 means 256 ticks per half,
    // 512 for both, so an audible tone shows silence as well as full level.
    for (int i = 0; i < 600; i++) {
      c.Tick();
      double a = c.Output()[0];
      sawSilent |= a == 0.0;
      sawFull |= a == 1.0;
    }
    EXPECT_EQ(sawFull, !tc.AlwaysSilent) << tc.Name;
    EXPECT_EQ(sawSilent, !tc.AlwaysFull) << tc.Name;
  }
}

// The noise shifts every 2 * max(register 6 & 0x1F, 1) ticks. 0xFF becomes 31 and gives 62 ticks,
// while 0x20 becomes 0 and gives 2.
TEST(Chip, NoisePeriods) {
  struct Case {
    uint8_t Reg6;
    int StepsPerShift;
  };
  const Case cases[] = {{0, 2}, {1, 2}, {2, 4}, {31, 62}, {0x20, 2}, {0xFF, 62}};
  for (const Case& tc : cases) {
    Chip c = BoardChip();
    Set(c, 6, tc.Reg6);
    std::vector<int> shifts;
    // Ticks are numbered from 1, so the list holds the tick of each shift, for example 62, 124 and
    // 186 for a period of 31.
    for (int t = 1; shifts.size() < 3; t++) {
      uint32_t before = c.State.Lfsr;
      c.Tick();
      if (c.State.Lfsr != before) shifts.push_back(t);
    }
    EXPECT_EQ(shifts, (std::vector<int>{tc.StepsPerShift, 2 * tc.StepsPerShift, 3 * tc.StepsPerShift}))
        << "register 6 = " << int(tc.Reg6);
  }
}

TEST(Chip, NoiseSequence) {
  Chip c = BoardChip();
  // Seed 1: bit 0 XOR bit 3 is 1, shifted into bit 16.
  c.Tick();
  c.Tick();
  EXPECT_EQ(c.State.Lfsr, 0x10000u);
  EXPECT_FALSE(c.State.Noise);

  // Taps 0 and 3 of a 17-bit register give the longest sequence, 2^17 - 1
  // shifts, and the output bit follows bit 0.
  c = BoardChip();
  int ones = 0;
  for (int shift = 1; shift <= (1 << 17) - 1; shift++) {
    // Two ticks make one shift, because register 6 is still 0.
    c.Tick();
    c.Tick();
    ASSERT_NE(c.State.Lfsr, 0u);
    ASSERT_LT(c.State.Lfsr, 1u << 17);
    ASSERT_EQ(c.State.Noise, (c.State.Lfsr & 1) != 0);
    ones += c.State.Noise;
    if (shift < (1 << 17) - 1) {
      // Meeting the seed again before the last shift would mean a shorter cycle.
      ASSERT_NE(c.State.Lfsr, 1u) << "sequence repeats after " << shift << " shifts";
    }
  }
  EXPECT_EQ(c.State.Lfsr, 1u);
  // The full cycle visits each non-zero 17-bit value once, and 2^16 of those are odd, so the
  // output bit is 1 that many times.
  EXPECT_EQ(ones, 1 << 16);
}

// Tone and noise each act as a gate that is open when disabled or when its bit is 1, and a channel
// sounds only if both are open. Tone on with its output high sounds even though the noise bit is
// 0, as long as noise is off.
TEST(Chip, Mixer) {
  struct Case {
    bool ToneOn, NoiseOn, Out, Noise;
    bool Sounds;
  };
  const Case cases[] = {
      {false, false, false, false, true},  // both off: the level is output continuously
      {true, false, false, true, false},  {true, false, true, false, true}, {false, true, true, false, false},
      {false, true, false, true, true},   {true, true, true, false, false}, {true, true, false, true, false},
      {true, true, true, true, true},
  };
  for (int ch = 0; ch < 3; ch++) {
    for (const Case& tc : cases) {
      Chip c = BoardChip();
      uint8_t enable = 0xFF;
      // The low three bits of register 7 belong to tone and the next three to noise, and clearing
      // a bit enables it. For channel 1 these are 0x02 and 0x10.
      if (tc.ToneOn) enable &= ~(1 << ch);
      if (tc.NoiseOn) enable &= ~(8 << ch);
      Set(c, 7, enable);
      // Each channel gets its own level, so a result taken from the wrong channel does not pass.
      Set(c, 8, 3);
      Set(c, 9, 8);
      Set(c, 10, 15);
      // Set by hand and read without a tick, so that exactly this combination reaches the mixer.
      c.State.ToneOut = {tc.Out, tc.Out, tc.Out};
      c.State.Noise = tc.Noise;
      const double full[3] = {0.0291, 0.1691, 1.0};
      EXPECT_EQ(c.Output()[ch], tc.Sounds ? full[ch] : 0.0)
          << "channel " << ch << " tone " << tc.ToneOn << " noise " << tc.NoiseOn << " out " << tc.Out << " noise bit "
          << tc.Noise;
    }
  }
}

// Channels A and B follow the envelope through bit 4 and stay at 0 because it has not been
// started. Channel C has the fixed level 5, or 0.0618, which shows that the chip itself is not
// muted.
TEST(Chip, EnvelopeBeforeFirstShapeWriteIsSilent) {
  Chip c = BoardChip();
  Set(c, 8, 0x10);
  Set(c, 9, 0x1F);
  Set(c, 10, 0x05);
  for (int i = 0; i < 1000; i++) c.Tick();
  EXPECT_EQ(c.State.EnvelopeCount, 0u);
  EXPECT_EQ(c.Output(), (std::array<double, 3>{0.0, 0.0, 0.0618}));
}

// Envelope segments of 16 steps each.
enum Seg { kUp, kDown, kHi, kLo };

std::vector<int> Expand(std::initializer_list<Seg> segs) {
  std::vector<int> levels;
  for (Seg s : segs) {
    // A rising segment is 0 to 15, a falling one 15 to 0, and the held ones repeat 15 or 0.
    for (int i = 0; i < 16; i++) levels.push_back(s == kUp ? i : s == kDown ? 15 - i : s == kHi ? 15 : 0);
  }
  return levels;
}

// Shapes below 8 run once and then stay at 0; bit 2 makes the first run rise instead of fall. Of
// the others, 0x0D holds 15 after its rise, and 0x0E keeps alternating.
TEST(Chip, EnvelopeShapes) {
  struct Case {
    uint8_t Shape;
    uint16_t Period;
    std::vector<int> Steps;  // level at each envelope step after the shape write
  };
  const Case cases[] = {
      {0x00, 0, Expand({kDown, kLo, kLo})},     {0x03, 0, Expand({kDown, kLo, kLo})},
      {0x04, 0, Expand({kUp, kLo, kLo})},       {0x07, 0, Expand({kUp, kLo, kLo})},
      {0x08, 0, Expand({kDown, kDown, kDown})}, {0x09, 0, Expand({kDown, kLo, kLo})},
      {0x0A, 0, Expand({kDown, kUp, kDown})},   {0x0B, 0, Expand({kDown, kHi, kHi})},
      {0x0C, 0, Expand({kUp, kUp, kUp})},       {0x0D, 0, Expand({kUp, kHi, kHi})},
      {0x0E, 0, Expand({kUp, kDown, kUp})},     {0x0F, 0, Expand({kUp, kLo, kLo})},
      {0x0E, 1, Expand({kUp, kDown, kUp})},     {0x0D, 3, Expand({kUp, kHi})},
      {0x0A, 0x0102, Expand({kDown, kUp})},
  };
  for (const Case& tc : cases) {
    Chip c = BoardChip();
    Set(c, 8, 0x10);  // channel A follows the envelope
    // The period goes in before the shape, so the envelope that the shape write starts uses it
    // from its first step.
    Set(c, 11, tc.Period & 0xFF);
    Set(c, 12, tc.Period >> 8);
    Set(c, 13, tc.Shape);
    // Each step lasts two ticks per period unit, with 0 taken as 1: period 0x0102 = 258 gives 516
    // ticks.
    const int ticksPerStep = 2 * std::max<int>(tc.Period, 1);
    std::vector<int> got;
    for (size_t step = 0; step < tc.Steps.size(); step++) {
      for (int t = 0; t < ticksPerStep; t++) {
        // Read before the tick, so the first sample is the level right after the shape write. The
        // later samples of a step must repeat it.
        int level = LevelOf(c.Output()[0]);
        if (t == 0) {
          got.push_back(level);
        } else if (level != got.back()) {
          ADD_FAILURE() << "shape " << int(tc.Shape) << " period " << tc.Period << ": level changed within step "
                        << step;
        }
        c.Tick();
      }
    }
    EXPECT_EQ(got, tc.Steps) << "shape " << int(tc.Shape) << " period " << tc.Period;
  }
}

TEST(Chip, ShapeWriteRestartsTheEnvelope) {
  Chip c = BoardChip();
  Set(c, 8, 0x10);
  Set(c, 13, 0x0C);
  for (int i = 0; i < 21; i++) c.Tick();  // step 10, one tick into it
  ASSERT_EQ(LevelOf(c.Output()[0]), 10);
  // Writing the same value again is enough to restart; the shape need not change.
  Set(c, 13, 0x0C);
  EXPECT_EQ(LevelOf(c.Output()[0]), 0);
  c.Tick();
  EXPECT_EQ(LevelOf(c.Output()[0]), 0);  // the counter restarted too: a full step to go
  c.Tick();
  EXPECT_EQ(LevelOf(c.Output()[0]), 1);

  Set(c, 13, 0x0D);  // a held envelope starts again as well
  // The rise reaches 15 after 30 ticks, so 100 are well into the hold.
  for (int i = 0; i < 100; i++) c.Tick();
  ASSERT_EQ(LevelOf(c.Output()[0]), 15);
  Set(c, 13, 0x09);
  EXPECT_EQ(LevelOf(c.Output()[0]), 15);
  // Shape 0x09 starts at 15, the level already held, so only the fall proves the restart: 4 ticks
  // are two steps, down to 13.
  for (int i = 0; i < 4; i++) c.Tick();
  EXPECT_EQ(LevelOf(c.Output()[0]), 13);
}

// Channel B keeps its fixed level 7, which shows that the envelope reaches only channels with bit
// 4 set.
TEST(Chip, EnvelopeDrivesEveryChannelSelectingIt) {
  Chip c = BoardChip();
  Set(c, 8, 0x10);
  Set(c, 9, 0x07);
  Set(c, 10, 0x1F);  // bit 4 wins over the fixed level bits
  Set(c, 13, 0x0D);
  for (int i = 0; i < 10; i++) c.Tick();  // step 5
  auto out = c.Output();
  EXPECT_EQ(LevelOf(out[0]), 5);
  EXPECT_EQ(LevelOf(out[1]), 7);
  EXPECT_EQ(LevelOf(out[2]), 5);
}

// Skip and StepsToEvent against plain Ticks: a chip that skips to each event
// and ticks it must pass through the same states, and the steps it skips
// must leave Output as it was.
bool SameState(const ChipState& a, const ChipState& b) {
  auto fields = [](const ChipState& s) {
    // The tie holds references, so states are compared field by field without copying. A field
    // added to ChipState is compared only once it is listed here.
    return std::tie(s.Reg, s.Address, s.ToneCount, s.ToneOut, s.NoiseCount, s.Lfsr, s.Noise, s.EnvelopeCount,
                    s.EnvelopeStep, s.EnvelopeHold, s.EnvelopeAttack, s.EnvelopeOn);
  };
  return fields(a) == fields(b);
}

TEST(Chip, SkippingToEventsMatchesTicking) {
  struct Case {
    const char* Name;
    std::vector<std::pair<uint8_t, uint8_t>> Regs;
    ChipState Counters;  // Reg ignored: the counters to start from
    bool ZeroPeriodSilent;
  };
  ChipState wrapping;
  wrapping.ToneCount = {0xFFFF, 0x0FFF, 7};  // at the counter's top, above the period, mid-way
  wrapping.NoiseCount = 0xFFFF;
  wrapping.EnvelopeCount = 0xFFFFFFFF;
  wrapping.EnvelopeOn = true;
  ChipState holding;
  holding.EnvelopeOn = true;
  holding.EnvelopeHold = true;
  holding.EnvelopeStep = 15;
  const Case cases[] = {
      {"short periods, everything on",
       {{0, 1}, {2, 2}, {4, 3}, {6, 1}, {7, 0x00}, {8, 15}, {9, 0x10}, {10, 7}, {11, 1}, {13, 0x0E}},
       {},
       false},
      {"long periods, one-shot envelope",
       {{0, 0xFF}, {1, 0x0F}, {2, 0x34}, {3, 0x01}, {6, 0x1F}, {7, 0x38}, {8, 0x10}, {11, 0x20}, {13, 0x00}},
       {},
       false},
      {"zero periods, silent", {{7, 0x3E}, {8, 12}, {9, 12}, {10, 12}}, {}, true},
      {"counters at their tops",
       {{0, 5}, {2, 0x80}, {4, 9}, {6, 3}, {7, 0x09}, {8, 0x10}, {9, 0x10}, {10, 0x10}, {11, 2}, {13, 0x0A}},
       wrapping,
       false},
      {"everything off, periods 0: unheard tones, noise and envelope run on", {{7, 0x3F}, {13, 0x0E}}, {}, false},
      {"one tone heard, the rest unheard",
       {{0, 40}, {2, 1}, {6, 1}, {7, 0x3E}, {8, 9}, {11, 1}, {13, 0x0C}},
       {},
       false},
      {"held envelope still counts", {{7, 0x36}, {8, 0x10}, {11, 3}, {13, 0x0B}}, holding, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Chip ticked = BoardChip();
    for (auto [reg, value] : tc.Regs) ticked.WriteRegister(reg, value);
    // The case's counters replace the whole State below, so the registers just written are saved
    // here and put back afterwards.
    const std::array<uint8_t, 16> regs = ticked.State.Reg;
    ticked.State = tc.Counters;
    ticked.State.Reg = regs;
    ticked.ZeroPeriodSilent = tc.ZeroPeriodSilent;
    // Copied after the set-up is complete, so both chips start from the same state and option.
    Chip skipped = ticked;
    int events = 0;
    for (int step = 0; step < 200'000;) {
      // Capped, so that a chip with nothing heard still meets the ticked one.
      const uint32_t toEvent = std::min(skipped.StepsToEvent(), 5000u);
      // A result of 0 would make toEvent - 1 wrap to a huge count, and step would not advance.
      ASSERT_GE(toEvent, 1u);
      const std::array<double, 3> quiet = skipped.Output();
      // Ticks one step fewer than the distance, leaving the event itself to the Tick calls below.
      // If toEvent is 3, this loop ticks twice, the other chip skips 2, and then both tick once.
      for (uint32_t i = 1; i < toEvent; i++) {
        ticked.Tick();
        ASSERT_EQ(ticked.Output(), quiet) << "a step before the event changed the levels, step " << step + i;
      }
      skipped.Skip(toEvent - 1);
      skipped.Tick();
      ticked.Tick();
      step += int(toEvent);
      events++;
      ASSERT_TRUE(SameState(skipped.State, ticked.State)) << "after the event at step " << step;
    }
    // The cap of 5000 alone guarantees 40 rounds in 200,000 steps, so this bound also holds where
    // nothing is heard.
    EXPECT_GT(events, 30);
  }
}

}  // namespace
}  // namespace ay8910
