#include "board/ppi.h"

namespace board {

namespace {

constexpr int portA = 0, portB = 1, portC = 2;
constexpr uint8_t regControl = 3;
constexpr uint8_t modeSet = 0x80;  // control word bit 7: mode set, else port C bit set/reset

}  // namespace

void ppi::reset() {
  out = {0, 0, 0};
  inA = inB = inCHi = inCLo = true;
}

uint8_t ppi::input(int port) const {
  const auto& cb = read[port];
  return cb ? cb() : 0xFF;
}

uint8_t ppi::outputs(int port) const {
  switch (port) {
    case portA:
      return inA ? 0xFF : out[0];
    case portB:
      return inB ? 0xFF : out[1];
    default:
      return uint8_t(out[2] | (inCHi ? 0xF0 : 0) | (inCLo ? 0x0F : 0));
  }
}

void ppi::notify(int port, uint8_t value) const {
  if (written[port]) written[port](value);
}

uint8_t ppi::Read(uint8_t reg) {
  switch (reg & 3) {
    case portA:
      return inA ? input(portA) : out[0];
    case portB:
      return inB ? input(portB) : out[1];
    case portC: {
      // The external levels are sampled whatever the directions, then each
      // half takes either them or its own latch.
      const uint8_t e = input(portC);
      uint8_t v = out[2];
      if (inCHi) v = uint8_t((e & 0xF0) | (v & 0x0F));
      if (inCLo) v = uint8_t((v & 0xF0) | (e & 0x0F));
      return v;
    }
    default:
      return 0xFF;
  }
}

void ppi::Write(uint8_t reg, uint8_t data) {
  reg &= 3;
  if (reg != regControl) {
    // The latch takes the byte whatever the direction; an input port keeps
    // presenting 1s to its listener until it is made an output.
    out[reg] = data;
    notify(reg, outputs(reg));
    return;
  }
  if (data & modeSet) {
    // Mode set. Only basic input/output is modelled, so the mode-select
    // bits (6, 5 and 2) are ignored. A mode set clears every output latch.
    inA = (data & 0x10) != 0;
    inB = (data & 0x02) != 0;
    inCHi = (data & 0x08) != 0;
    inCLo = (data & 0x01) != 0;
    out = {0, 0, 0};
    for (int p = portA; p <= portC; p++) notify(p, outputs(p));
    return;
  }
  // Port C single-bit set/reset.
  const int bit = (data >> 1) & 7;
  if (data & 1) {
    out[2] = uint8_t(out[2] | (1 << bit));
  } else {
    out[2] = uint8_t(out[2] & ~(1 << bit));
  }
  notify(portC, outputs(portC));
}

}  // namespace board
