#include "ay8910/chip.h"

namespace ay8910 {

namespace {

// Bits that exist behind each register; the rest read back as 0.
constexpr std::array<uint8_t, 16> readMask = {
    0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F,  // tone periods A, B, C
    0x1F,                                // noise period
    0xFF,                                // enable
    0x1F, 0x1F, 0x1F,                    // amplitudes
    0xFF, 0xFF,                          // envelope period
    0x0F,                                // envelope shape
    0xFF, 0xFF,                          // I/O ports
};

// The chip's logarithmic DAC, by 4-bit level.
constexpr std::array<double, 16> levels = {
    0.0,    0.0137, 0.0205, 0.0291, 0.0423, 0.0618, 0.0847, 0.1369,
    0.1691, 0.2647, 0.3527, 0.4499, 0.5704, 0.6873, 0.8482, 1.0,
};

constexpr uint8_t regEnable = 7;
constexpr uint8_t regShape = 13;
constexpr uint8_t regPortA = 14;
constexpr uint8_t regPortB = 15;

constexpr uint8_t shapeHold = 0x01;
constexpr uint8_t shapeAlternate = 0x02;
constexpr uint8_t shapeAttack = 0x04;
constexpr uint8_t shapeContinue = 0x08;

}  // namespace

uint8_t Chip::Read() const {
  const bool portAIn = (Reg[regEnable] & 0x40) == 0;
  const bool portBIn = (Reg[regEnable] & 0x80) == 0;
  if (addr == regPortA && portAIn && PortARead) return PortARead();
  if (addr == regPortB && portBIn && PortBRead) return PortBRead();
  return Reg[addr] & readMask[addr];
}

void Chip::Write(uint8_t value) {
  Reg[addr] = value;
  if (addr == regShape) {
    envPos = 0;
    envHold = false;
    envAtt = (value & shapeAttack) != 0;
    envOn = true;
    envC = 0;
  } else if (addr == regPortB && PortBWrite) {
    PortBWrite(value);
  }
}

void Chip::Tick() {
  for (int c = 0; c < 3; c++) {
    unsigned period = Reg[2 * c] | ((Reg[2 * c + 1] & 0x0F) << 8);
    if (period == 0) period = 1;
    if (++tone[c] >= period) {
      tone[c] = 0;
      out[c] = !out[c];
    }
  }

  // The noise counter runs at half the tone rate, hence the doubled period.
  unsigned noisePeriod = Reg[6] & 0x1F;
  if (noisePeriod == 0) noisePeriod = 1;
  if (++noiseC >= 2 * noisePeriod) {
    noiseC = 0;
    // 17-bit LFSR, taps at bits 0 and 3, fed back into bit 16.
    const uint32_t feedback = (lfsr ^ (lfsr >> 3)) & 1;
    lfsr = (lfsr >> 1) | (feedback << 16);
    noise = (lfsr & 1) != 0;
  }

  if (!envOn) return;
  uint32_t envPeriod = Reg[11] | (Reg[12] << 8);
  if (envPeriod == 0) envPeriod = 1;
  if (++envC < 2 * envPeriod) return;
  envC = 0;
  if (envHold) return;
  if (++envPos < 16) return;

  const uint8_t shape = Reg[regShape];
  if ((shape & shapeContinue) == 0) {
    // Shapes 0-7: one ramp, then silence.
    envHold = true;
    envAtt = false;
    envPos = 15;
  } else if (shape & shapeHold) {
    envHold = true;
    if (shape & shapeAlternate) envAtt = !envAtt;
    envPos = 15;
  } else {
    envPos = 0;
    if (shape & shapeAlternate) envAtt = !envAtt;
  }
}

std::array<double, 3> Chip::Output() const {
  std::array<double, 3> result{};
  const uint8_t enable = Reg[regEnable];
  for (int c = 0; c < 3; c++) {
    const bool toneOn = (enable & (1 << c)) == 0;
    const bool noiseOn = (enable & (8 << c)) == 0;
    if (toneOn && !out[c]) continue;
    if (noiseOn && !noise) continue;
    if (ZeroPeriodSilent && toneOn && Reg[2 * c] == 0 && (Reg[2 * c + 1] & 0x0F) == 0) continue;

    const uint8_t amp = Reg[8 + c];
    int level;
    if ((amp & 0x10) == 0) {
      level = amp & 0x0F;
    } else if (!envOn || (envHold && (Reg[regShape] & shapeContinue) == 0)) {
      level = 0;
    } else {
      level = envAtt ? (envPos & 0x0F) : 15 - (envPos & 0x0F);
    }
    result[c] = levels[level];
  }
  return result;
}

}  // namespace ay8910
