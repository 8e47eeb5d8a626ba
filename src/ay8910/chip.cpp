#include "ay8910/chip.h"

#include <algorithm>

namespace ay8910 {

namespace {

// Bits that exist behind each register; the rest read back as 0.
constexpr std::array<uint8_t, 16> kReadMask = {
    0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F,  // tone periods A, B, C
    0x1F,                                // noise period
    0xFF,                                // enable
    0x1F, 0x1F, 0x1F,                    // amplitudes
    0xFF, 0xFF,                          // envelope period
    0x0F,                                // envelope shape
    0xFF, 0xFF,                          // I/O ports
};

// The chip's logarithmic DAC, by 4-bit level.
constexpr std::array<double, 16> kLevels = {
    0.0,    0.0137, 0.0205, 0.0291, 0.0423, 0.0618, 0.0847, 0.1369,
    0.1691, 0.2647, 0.3527, 0.4499, 0.5704, 0.6873, 0.8482, 1.0,
};

constexpr uint8_t kRegEnable = 7;
constexpr uint8_t kRegShape = 13;
constexpr uint8_t kRegPortA = 14;
constexpr uint8_t kRegPortB = 15;

constexpr uint8_t kShapeHold = 0x01;
constexpr uint8_t kShapeAlternate = 0x02;
constexpr uint8_t kShapeAttack = 0x04;
constexpr uint8_t kShapeContinue = 0x08;

// The periods as Tick counts them: a zero period counts as 1, and the noise
// and envelope counters run at half the tone rate, hence their doubled period.
unsigned TonePeriod(const ChipState& s, int channel) {
  const unsigned period = s.Reg[2 * channel] | ((s.Reg[2 * channel + 1] & 0x0F) << 8);
  return period == 0 ? 1 : period;
}

unsigned NoisePeriod(const ChipState& s) {
  const unsigned period = s.Reg[6] & 0x1F;
  return 2 * (period == 0 ? 1 : period);
}

uint32_t EnvelopePeriod(const ChipState& s) {
  const uint32_t period = s.Reg[11] | (s.Reg[12] << 8);
  return 2 * (period == 0 ? 1 : period);
}

// Steps until a counter at `count`, incremented in its own width and reset
// when it reaches `period`, is reset, that step included. A counter at its
// type's maximum wraps to 0 first.
template <typename Count>
uint32_t StepsToReset(Count count, uint32_t period) {
  const auto next = Count(count + 1);
  return next >= period ? 1 : period - next + 1;
}

// Runs a counter as StepsToReset counts it through `steps` steps and returns
// how many times it was reset on the way.
template <typename Count>
uint32_t AdvanceCounter(Count& count, uint32_t period, uint32_t steps) {
  const uint32_t first = StepsToReset(count, period);
  if (steps < first) {
    count = Count(count + steps);
    return 0;
  }
  const uint32_t rest = steps - first;
  if (rest < period) {  // the usual case, without a division
    count = Count(rest);
    return 1;
  }
  count = Count(rest % period);
  return 1 + rest / period;
}

// What StepsToEvent returns when no step can change the levels.
constexpr uint32_t kNoEvent = 0x7FFFFFFF;

}  // namespace

uint8_t Chip::Read() const {
  const uint8_t reg = State.Address;
  if (ports_ != nullptr) {
    const bool portAIn = (State.Reg[kRegEnable] & 0x40) == 0;
    const bool portBIn = (State.Reg[kRegEnable] & 0x80) == 0;
    if (reg == kRegPortA && portAIn) return ports_->ReadPortA();
    if (reg == kRegPortB && portBIn) return ports_->ReadPortB();
  }
  return State.Reg[reg] & kReadMask[reg];
}

void Chip::WriteRegister(uint8_t reg, uint8_t value) {
  reg &= 0x0F;
  State.Reg[reg] = value;
  if (reg == kRegShape) {
    State.EnvelopeStep = 0;
    State.EnvelopeHold = false;
    State.EnvelopeAttack = (value & kShapeAttack) != 0;
    State.EnvelopeOn = true;
    State.EnvelopeCount = 0;
  } else if (reg == kRegPortB && ports_ != nullptr) {
    ports_->WritePortB(value);
  }
}

void Chip::Tick() {
  ChipState& s = State;
  for (int c = 0; c < 3; c++) {
    if (++s.ToneCount[c] >= TonePeriod(s, c)) {
      s.ToneCount[c] = 0;
      s.ToneOut[c] = !s.ToneOut[c];
    }
  }
  if (++s.NoiseCount >= NoisePeriod(s)) {
    s.NoiseCount = 0;
    ClockNoise();
  }
  if (!s.EnvelopeOn) return;
  if (++s.EnvelopeCount < EnvelopePeriod(s)) return;
  s.EnvelopeCount = 0;
  ClockEnvelope();
}

void Chip::ClockNoise() {
  ChipState& s = State;
  // 17-bit LFSR, taps at bits 0 and 3, fed back into bit 16.
  const uint32_t feedback = (s.Lfsr ^ (s.Lfsr >> 3)) & 1;
  s.Lfsr = (s.Lfsr >> 1) | (feedback << 16);
  s.Noise = (s.Lfsr & 1) != 0;
}

void Chip::ClockEnvelope() {
  ChipState& s = State;
  if (s.EnvelopeHold) return;
  if (++s.EnvelopeStep < 16) return;

  const uint8_t shape = s.Reg[kRegShape];
  if ((shape & kShapeContinue) == 0) {
    // Shapes 0-7: one ramp, then silence.
    s.EnvelopeHold = true;
    s.EnvelopeAttack = false;
    s.EnvelopeStep = 15;
  } else if (shape & kShapeHold) {
    s.EnvelopeHold = true;
    if (shape & kShapeAlternate) s.EnvelopeAttack = !s.EnvelopeAttack;
    s.EnvelopeStep = 15;
  } else {
    s.EnvelopeStep = 0;
    if (shape & kShapeAlternate) s.EnvelopeAttack = !s.EnvelopeAttack;
  }
}

// Only what Output reads counts: the tone of a channel whose tone is enabled,
// the noise when a channel takes it, the envelope when an amplitude selects
// it. Everything else runs on unheard, and Skip clocks it in closed form.
uint32_t Chip::StepsToEvent() const {
  const ChipState& s = State;
  const uint8_t enable = s.Reg[kRegEnable];
  uint32_t steps = kNoEvent;
  for (int c = 0; c < 3; c++) {
    if ((enable & (1 << c)) == 0) steps = std::min(steps, StepsToReset(s.ToneCount[c], TonePeriod(s, c)));
  }
  if ((enable & 0x38) != 0x38) steps = std::min(steps, StepsToReset(s.NoiseCount, NoisePeriod(s)));
  const bool envelopeHeard = ((s.Reg[8] | s.Reg[9] | s.Reg[10]) & 0x10) != 0;
  if (s.EnvelopeOn && envelopeHeard) steps = std::min(steps, StepsToReset(s.EnvelopeCount, EnvelopePeriod(s)));
  return steps;
}

void Chip::Skip(uint32_t steps) {
  if (steps == 0) return;
  ChipState& s = State;
  for (int c = 0; c < 3; c++) {
    if (AdvanceCounter(s.ToneCount[c], TonePeriod(s, c), steps) & 1) s.ToneOut[c] = !s.ToneOut[c];
  }
  for (uint32_t n = AdvanceCounter(s.NoiseCount, NoisePeriod(s), steps); n > 0; n--) ClockNoise();
  if (!s.EnvelopeOn) return;
  for (uint32_t n = AdvanceCounter(s.EnvelopeCount, EnvelopePeriod(s), steps); n > 0; n--) ClockEnvelope();
}

std::array<double, 3> Chip::Output() const {
  const ChipState& s = State;
  const uint8_t enable = s.Reg[kRegEnable];
  // The envelope's level, for the channels whose amplitude selects it.
  int envelopeLevel = 0;
  if (s.EnvelopeOn && !(s.EnvelopeHold && (s.Reg[kRegShape] & kShapeContinue) == 0)) {
    envelopeLevel = s.EnvelopeAttack ? (s.EnvelopeStep & 0x0F) : 15 - (s.EnvelopeStep & 0x0F);
  }
  std::array<double, 3> result{};
  for (int c = 0; c < 3; c++) {
    const bool toneOn = (enable & (1 << c)) == 0;
    const bool noiseOn = (enable & (8 << c)) == 0;
    if (toneOn && !s.ToneOut[c]) continue;
    if (noiseOn && !s.Noise) continue;
    if (ZeroPeriodSilent && toneOn && s.Reg[2 * c] == 0 && (s.Reg[2 * c + 1] & 0x0F) == 0) continue;
    const uint8_t amplitude = s.Reg[8 + c];
    result[c] = kLevels[(amplitude & 0x10) == 0 ? amplitude & 0x0F : envelopeLevel];
  }
  return result;
}

}  // namespace ay8910
