// CB-prefixed instructions: rotations, shifts and bit operations, on
// registers, on (HL), and on (IX+d)/(IY+d) with the undocumented register copy.
// The opcode's fields say it all: x the kind (rotation or shift, BIT, RES,
// SET), y the rotation or the bit, z the register (6: memory). ExecCB, at the
// bottom, takes the prefix apart; the two forms above it are forced inline.

#include "z80/alu.h"
#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

[[gnu::always_inline]] inline void CPU::CbOnRegister(uint8_t op) {
  const auto reg = Reg(FieldZ(op));
  const uint8_t v = Get(reg, Prefix::kNone);
  const auto mask = uint8_t(1 << FieldY(op));
  switch (FieldX(op)) {
    case 0:
      Set(reg, Prefix::kNone, Rotate(FieldY(op), v));
      break;
    case 1:
      BitFlags(FieldY(op), v, v);
      break;
    case 2:
      Set(reg, Prefix::kNone, v & uint8_t(~mask));
      break;
    default:
      Set(reg, Prefix::kNone, v | mask);
      break;
  }
  Cycles += 8;
}

// (HL), or (IX+d)/(IY+d) at `addr`.
[[gnu::always_inline]] inline void CPU::CbOnMemory(uint8_t op, uint16_t addr, Prefix prefix) {
  const bool indexed = prefix != Prefix::kNone;
  const uint8_t v = ReadByte(addr);
  if (FieldX(op) == 1) {
    // Bits 5 and 3 leak the high byte of the address latch: for the indexed
    // form that is the high byte of IX+d, for (HL) whatever the instructions
    // before left there.
    BitFlags(FieldY(op), v, uint8_t(WZ >> 8));
    Cycles += indexed ? 20 : 12;
    return;
  }
  const auto mask = uint8_t(1 << FieldY(op));
  const uint8_t result = FieldX(op) == 0   ? Rotate(FieldY(op), v)
                         : FieldX(op) == 2 ? uint8_t(v & ~mask)
                                           : uint8_t(v | mask);
  WriteByte(addr, result);
  // The indexed forms also leave the result in the register z names.
  if (indexed && FieldZ(op) != 6) Set(Reg(FieldZ(op)), Prefix::kNone, result);
  Cycles += indexed ? 23 : 15;
}

void CPU::ExecCB(Prefix prefix) {
  if (prefix == Prefix::kNone) {
    const uint8_t op = FetchOpcode();
    if (FieldZ(op) == 6) {
      CbOnMemory(op, HL(), prefix);
    } else {
      CbOnRegister(op);
    }
    return;
  }
  // DD CB d op: the displacement comes first, and the last byte is read as an
  // operand, without a refresh cycle.
  const auto d = int8_t(FetchByte());
  const uint16_t addr = WZ = uint16_t((prefix == Prefix::kIX ? IX : IY) + d);
  CbOnMemory(FetchByte(), addr, prefix);
}

}  // namespace z80
