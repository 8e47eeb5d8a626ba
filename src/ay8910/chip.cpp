#include "ay8910/chip.h"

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
    unsigned period = s.Reg[2 * c] | ((s.Reg[2 * c + 1] & 0x0F) << 8);
    if (period == 0) period = 1;
    if (++s.ToneCount[c] >= period) {
      s.ToneCount[c] = 0;
      s.ToneOut[c] = !s.ToneOut[c];
    }
  }

  // The noise counter runs at half the tone rate, hence the doubled period.
  unsigned noisePeriod = s.Reg[6] & 0x1F;
  if (noisePeriod == 0) noisePeriod = 1;
  if (++s.NoiseCount >= 2 * noisePeriod) {
    s.NoiseCount = 0;
    // 17-bit LFSR, taps at bits 0 and 3, fed back into bit 16.
    const uint32_t feedback = (s.Lfsr ^ (s.Lfsr >> 3)) & 1;
    s.Lfsr = (s.Lfsr >> 1) | (feedback << 16);
    s.Noise = (s.Lfsr & 1) != 0;
  }

  if (!s.EnvelopeOn) return;
  uint32_t envelopePeriod = s.Reg[11] | (s.Reg[12] << 8);
  if (envelopePeriod == 0) envelopePeriod = 1;
  if (++s.EnvelopeCount < 2 * envelopePeriod) return;
  s.EnvelopeCount = 0;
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

std::array<double, 3> Chip::Output() const {
  const ChipState& s = State;
  std::array<double, 3> result{};
  const uint8_t enable = s.Reg[kRegEnable];
  for (int c = 0; c < 3; c++) {
    const bool toneOn = (enable & (1 << c)) == 0;
    const bool noiseOn = (enable & (8 << c)) == 0;
    if (toneOn && !s.ToneOut[c]) continue;
    if (noiseOn && !s.Noise) continue;
    if (ZeroPeriodSilent && toneOn && s.Reg[2 * c] == 0 && (s.Reg[2 * c + 1] & 0x0F) == 0) continue;

    const uint8_t amplitude = s.Reg[8 + c];
    int level;
    if ((amplitude & 0x10) == 0) {
      level = amplitude & 0x0F;
    } else if (!s.EnvelopeOn || (s.EnvelopeHold && (s.Reg[kRegShape] & kShapeContinue) == 0)) {
      level = 0;
    } else {
      level = s.EnvelopeAttack ? (s.EnvelopeStep & 0x0F) : 15 - (s.EnvelopeStep & 0x0F);
    }
    result[c] = kLevels[level];
  }
  return result;
}

}  // namespace ay8910
