// ED-prefixed instructions: 16-bit arithmetic and loads, I/O through (C),
// NEG, RETN/RETI, IM, the I and R transfers, RRD/RLD and the block
// instructions. The mirrored opcodes behave as their documented twins; the
// undefined ones are two-byte no-operations. ExecED, at the bottom, decodes
// the opcode's fields x (bits 7-6), y (5-3), z (2-0), p (5-4) and q (bit 3);
// the instructions above it are forced inline into it.

#include "z80/alu.h"
#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

// IN r,(C); y = 6 sets the flags only.
[[gnu::always_inline]] inline void CPU::InRC(int y) {
  const uint8_t v = bus->In(BC());
  WZ = uint16_t(BC() + 1);
  if (y != 6) Set(Reg(y), Prefix::kNone, v);
  F = kSzpTable[v] | (F & kFlagC);
  Cycles += 12;
}

// OUT (C),r; y = 6 sends 0.
[[gnu::always_inline]] inline void CPU::OutCR(int y) {
  bus->Out(BC(), y == 6 ? 0 : Get(Reg(y), Prefix::kNone));
  WZ = uint16_t(BC() + 1);
  Cycles += 12;
}

[[gnu::always_inline]] inline void CPU::SbcHlRr(Pair pair) {
  WZ = uint16_t(HL() + 1);
  SetHL(Sbc16(HL(), Get(pair, Prefix::kNone)));
  Cycles += 15;
}

[[gnu::always_inline]] inline void CPU::AdcHlRr(Pair pair) {
  WZ = uint16_t(HL() + 1);
  SetHL(Adc16(HL(), Get(pair, Prefix::kNone)));
  Cycles += 15;
}

[[gnu::always_inline]] inline void CPU::LdMemNnRr(Pair pair) {
  const uint16_t nn = FetchWord();
  WZ = uint16_t(nn + 1);
  WriteWord(nn, Get(pair, Prefix::kNone));
  Cycles += 20;
}

[[gnu::always_inline]] inline void CPU::LdRrMemNn(Pair pair) {
  const uint16_t nn = FetchWord();
  WZ = uint16_t(nn + 1);
  Set(pair, Prefix::kNone, ReadWord(nn));
  Cycles += 20;
}

[[gnu::always_inline]] inline void CPU::Neg() {
  A = Sub8(0, A, 0);
  Cycles += 8;
}

// RETN and RETI alike: IFF1 takes back what IFF2 kept.
[[gnu::always_inline]] inline void CPU::Retn() {
  PC = WZ = Pop();
  IFF1 = IFF2;
  Cycles += 14;
}

// The undocumented fourth encoding (y = 1 or 5) selects mode 0.
[[gnu::always_inline]] inline void CPU::ImN(int y) {
  const int m = y & 3;
  IM = uint8_t(m <= 1 ? 0 : m - 1);
  Cycles += 8;
}

[[gnu::always_inline]] inline void CPU::LdIA() {
  I = A;
  Cycles += 9;
}

// The only way to set bit 7 of R.
[[gnu::always_inline]] inline void CPU::LdRA() {
  R = A;
  Cycles += 9;
}

// LD A,I and LD A,R: P/V shows IFF2.
[[gnu::always_inline]] inline void CPU::LdAI() {
  A = I;
  F = uint8_t((kSzpTable[A] & ~kFlagPV) | (F & kFlagC) | (IFF2 ? kFlagPV : 0));
  Cycles += 9;
}

[[gnu::always_inline]] inline void CPU::LdAR() {
  A = R;
  F = uint8_t((kSzpTable[A] & ~kFlagPV) | (F & kFlagC) | (IFF2 ? kFlagPV : 0));
  Cycles += 9;
}

// The low nibble of A and the two nibbles of (HL) rotate right by one nibble.
[[gnu::always_inline]] inline void CPU::Rrd() {
  const uint16_t hl = HL();
  const uint8_t v = ReadByte(hl);
  const uint8_t a = A;
  A = uint8_t((a & 0xF0) | (v & 0x0F));
  WriteByte(hl, uint8_t((a & 0x0F) << 4 | v >> 4));
  F = kSzpTable[A] | (F & kFlagC);
  WZ = uint16_t(hl + 1);
  Cycles += 18;
}

[[gnu::always_inline]] inline void CPU::Rld() {
  const uint16_t hl = HL();
  const uint8_t v = ReadByte(hl);
  const uint8_t a = A;
  A = uint8_t((a & 0xF0) | v >> 4);
  WriteByte(hl, uint8_t((v << 4) | (a & 0x0F)));
  F = kSzpTable[A] | (F & kFlagC);
  WZ = uint16_t(hl + 1);
  Cycles += 18;
}

// The block instructions: z picks the kind, y's low bit the direction (the D
// forms count down) and y >= 6 the repeating forms. One pass per Step.
[[gnu::always_inline]] inline int CPU::BlockOp(int y, int z) {
  const int step = (y & 1) ? -1 : 1;
  const bool again = z == 0 ? BlockLoad(step) : z == 1 ? BlockCompare(step) : z == 2 ? BlockIn(step) : BlockOut(step);
  if (y >= 6 && again) {
    // Back onto the ED byte: the next Step runs the next pass, and an
    // interrupt can come in between.
    PC = uint16_t(PC - 2);
    if (z <= 1) WZ = uint16_t(PC + 1);
    return 21;
  }
  return 16;
}

// LDI, LDD, LDIR, LDDR. The result is whether a repeating form goes on, as
// for the three below.
[[gnu::always_inline]] inline bool CPU::BlockLoad(int step) {
  const uint8_t v = ReadByte(HL());
  WriteByte(DE(), v);
  SetHL(uint16_t(HL() + step));
  SetDE(uint16_t(DE() + step));
  SetBC(uint16_t(BC() - 1));
  const auto n = uint8_t(A + v);
  F = uint8_t((F & 0xC1) | (n & 0x08) | ((n & 0x02) ? 0x20 : 0) | (BC() != 0 ? kFlagPV : 0));
  return BC() != 0;
}

// CPI, CPD, CPIR, CPDR.
[[gnu::always_inline]] inline bool CPU::BlockCompare(int step) {
  const uint8_t v = ReadByte(HL());
  const auto r = uint8_t(A - v);
  const bool h = (v & 0x0F) > (A & 0x0F);
  const auto n = uint8_t(h ? r - 1 : r);
  SetHL(uint16_t(HL() + step));
  SetBC(uint16_t(BC() - 1));
  F = uint8_t((r & 0x80) | (F & kFlagC) | kFlagN | (r == 0 ? kFlagZ : 0) | (h ? kFlagH : 0) | (n & 0x08) |
              ((n & 0x02) ? 0x20 : 0) | (BC() != 0 ? kFlagPV : 0));
  WZ = uint16_t(WZ + step);
  return BC() != 0 && r != 0;
}

// INI, IND, INIR, INDR: the port address carries B before the count-down.
[[gnu::always_inline]] inline bool CPU::BlockIn(int step) {
  const uint8_t v = bus->In(BC());
  WZ = uint16_t(BC() + step);
  B--;
  WriteByte(HL(), v);
  SetHL(uint16_t(HL() + step));
  F = uint8_t((B & 0xA8) | (B == 0 ? kFlagZ : 0) | ((v & 0x80) ? kFlagN : 0) | (F & kFlagC));
  return B != 0;
}

// OUTI, OUTD, OTIR, OTDR: B counts down before the port write.
[[gnu::always_inline]] inline bool CPU::BlockOut(int step) {
  const uint8_t v = ReadByte(HL());
  B--;
  bus->Out(BC(), v);
  WZ = uint16_t(BC() + step);
  SetHL(uint16_t(HL() + step));
  F = uint8_t((B & 0xA8) | (B == 0 ? kFlagZ : 0) | ((v & 0x80) ? kFlagN : 0) | (F & kFlagC));
  return B != 0;
}

void CPU::ExecED() {
  const uint8_t op = FetchOpcode();
  const int y = FieldY(op);
  if (FieldX(op) == 2 && FieldZ(op) <= 3 && y >= 4) {
    Cycles += BlockOp(y, FieldZ(op));
    return;
  }
  if (FieldX(op) != 1) {  // undefined: a two-byte no-operation
    Cycles += 8;
    return;
  }
  const auto pair = Pair(FieldP(op));
  switch (FieldZ(op)) {
    case 0:
      return InRC(y);
    case 1:
      return OutCR(y);
    case 2:
      return FieldQ(op) == 0 ? SbcHlRr(pair) : AdcHlRr(pair);
    case 3:
      return FieldQ(op) == 0 ? LdMemNnRr(pair) : LdRrMemNn(pair);
    case 4:
      return Neg();
    case 5:
      return Retn();
    case 6:
      return ImN(y);
    default:
      break;
  }
  switch (y) {
    case 0:
      return LdIA();
    case 1:
      return LdRA();
    case 2:
      return LdAI();
    case 3:
      return LdAR();
    case 4:
      return Rrd();
    case 5:
      return Rld();
    default:  // ED 77 and ED 7F
      Cycles += 8;
      return;
  }
}

}  // namespace z80
