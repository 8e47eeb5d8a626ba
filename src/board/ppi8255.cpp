#include "board/ppi8255.h"

namespace board {

namespace {

constexpr int kPortA = 0, kPortB = 1, kPortC = 2;
constexpr uint8_t kRegControl = 3;
constexpr uint8_t kModeSet = 0x80;  // control word bit 7: mode set, else port C bit set/reset

}  // namespace

uint8_t Ppi8255::Outputs(int port) const {
  switch (port) {
    case kPortA:
      return State.InputA ? 0xFF : State.Latch[0];
    case kPortB:
      return State.InputB ? 0xFF : State.Latch[1];
    default:
      return uint8_t(State.Latch[2] | (State.InputCHigh ? 0xF0 : 0) | (State.InputCLow ? 0x0F : 0));
  }
}

uint8_t Ppi8255::Read(uint8_t reg) {
  switch (reg & 3) {
    case kPortA:
      return State.InputA ? Input(kPortA) : State.Latch[0];
    case kPortB:
      return State.InputB ? Input(kPortB) : State.Latch[1];
    case kPortC: {
      // The external levels are sampled whatever the directions, then each
      // half takes either them or its own latch.
      const uint8_t external = Input(kPortC);
      uint8_t v = State.Latch[2];
      if (State.InputCHigh) v = uint8_t((external & 0xF0) | (v & 0x0F));
      if (State.InputCLow) v = uint8_t((v & 0xF0) | (external & 0x0F));
      return v;
    }
    default:
      return 0xFF;
  }
}

void Ppi8255::Write(uint8_t reg, uint8_t data) {
  reg &= 3;
  if (reg != kRegControl) {
    // The latch takes the byte whatever the direction; an input port keeps
    // presenting 1s to its wiring until it is made an output.
    State.Latch[reg] = data;
    Notify(reg, Outputs(reg));
    return;
  }
  if (data & kModeSet) {
    // Mode set. Only basic input/output is modelled, so the mode-select
    // bits (6, 5 and 2) are ignored. A mode set clears every output latch.
    State.InputA = (data & 0x10) != 0;
    State.InputB = (data & 0x02) != 0;
    State.InputCHigh = (data & 0x08) != 0;
    State.InputCLow = (data & 0x01) != 0;
    State.Latch = {0, 0, 0};
    for (int port = kPortA; port <= kPortC; port++) Notify(port, Outputs(port));
    return;
  }
  // Port C single-bit set/reset.
  const int bit = (data >> 1) & 7;
  if (data & 1) {
    State.Latch[2] = uint8_t(State.Latch[2] | (1 << bit));
  } else {
    State.Latch[2] = uint8_t(State.Latch[2] & ~(1 << bit));
  }
  Notify(kPortC, Outputs(kPortC));
}

}  // namespace board
