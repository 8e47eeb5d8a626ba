// CB-prefixed instructions: rotations, shifts and bit operations, on
// registers, on (HL), and on (IX+d)/(IY+d) with the undocumented register copy.

#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

uint8_t CPU::rot(int op, uint8_t v) {
  uint8_t r;
  uint8_t carry;
  switch (op) {
    case 0:  // RLC
      carry = v >> 7;
      r = uint8_t(v << 1 | carry);
      break;
    case 1:  // RRC
      carry = v & 1;
      r = uint8_t(v >> 1 | carry << 7);
      break;
    case 2:  // RL
      carry = v >> 7;
      r = uint8_t(v << 1 | (F & FlagC));
      break;
    case 3:  // RR
      carry = v & 1;
      r = uint8_t(v >> 1 | (F & FlagC) << 7);
      break;
    case 4:  // SLA
      carry = v >> 7;
      r = uint8_t(v << 1);
      break;
    case 5:  // SRA
      carry = v & 1;
      r = uint8_t((v >> 1) | (v & 0x80));
      break;
    case 6:  // SLL: shifts a 1 in
      carry = v >> 7;
      r = uint8_t(v << 1 | 1);
      break;
    default:  // SRL
      carry = v & 1;
      r = uint8_t(v >> 1);
      break;
  }
  F = szpTable[r] | carry;
  return r;
}

void CPU::execCB(int mode) {
  uint16_t addr;
  uint8_t op;
  if (mode == 0) {
    op = fetch();
    addr = HL();
  } else {
    // DD CB d op: the displacement comes first, and the last byte is read as
    // an operand, without a refresh cycle.
    const auto d = int8_t(fetch2());
    addr = wz = uint16_t((mode == 1 ? IX : IY) + d);
    op = fetch2();
  }
  const auto mask = uint8_t(1 << y(op));

  // BIT: Z and P/V both say "bit clear", S only for bit 7; bits 5 and 3 come
  // from `undoc`.
  auto bitFlags = [&](uint8_t v, uint8_t undoc) {
    F = uint8_t((undoc & 0x28) | (F & FlagC) | FlagH | ((v & mask) == 0 ? FlagZ | FlagPV : 0) |
                (y(op) == 7 && (v & 0x80) ? FlagS : 0));
  };

  if (mode == 0 && z(op) != 6) {
    const uint8_t v = getr(z(op), 0);
    switch (x(op)) {
      case 0:
        setr(z(op), 0, rot(y(op), v));
        break;
      case 1:
        bitFlags(v, v);
        break;
      case 2:
        setr(z(op), 0, v & uint8_t(~mask));
        break;
      default:
        setr(z(op), 0, v | mask);
        break;
    }
    Cycles += 8;
    return;
  }

  const uint8_t v = rd(addr);
  if (x(op) == 1) {
    // Bits 5 and 3 leak the high byte of the address latch: for the indexed
    // form that is the high byte of IX+d, for (HL) whatever the instructions
    // before left there.
    bitFlags(v, uint8_t(wz >> 8));
    Cycles += mode == 0 ? 12 : 20;
    return;
  }
  const uint8_t r = x(op) == 0 ? rot(y(op), v) : x(op) == 2 ? uint8_t(v & ~mask) : uint8_t(v | mask);
  wr(addr, r);
  if (mode != 0 && z(op) != 6) setr(z(op), 0, r);
  Cycles += mode == 0 ? 15 : 23;
}

}  // namespace z80
