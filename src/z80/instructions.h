#pragma once

// The unprefixed instructions and their DD/FD (IX/IY) forms, one function
// each, with their cost in T-states. Included by step.cpp alone: every
// function is forced inline into the opcode table there, where its register
// and condition arguments are constants and fold away.

#include <utility>

#include "z80/alu.h"
#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

// Control: NOP, HALT, DI, EI.

[[gnu::always_inline]] inline void CPU::Nop() { Cycles += 4; }

// PC stays on the HALT opcode until an interrupt takes the CPU past it.
[[gnu::always_inline]] inline void CPU::Halt() {
  Halted = true;
  PC--;
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Di() {
  IFF1 = IFF2 = false;
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Ei() {
  IFF1 = IFF2 = true;
  EIPending = true;
  Cycles += 4;
}

// Exchanges.

[[gnu::always_inline]] inline void CPU::ExAfAf() {
  std::swap(A, A_);
  std::swap(F, F_);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Exx() {
  std::swap(B, B_);
  std::swap(C, C_);
  std::swap(D, D_);
  std::swap(E, E_);
  std::swap(H, H_);
  std::swap(L, L_);
  Cycles += 4;
}

// Never the index registers, even under a prefix.
[[gnu::always_inline]] inline void CPU::ExDeHl() {
  std::swap(D, H);
  std::swap(E, L);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::ExSpHl(Prefix prefix) {
  const uint16_t v = ReadWord(SP);
  WriteWord(SP, Get(Pair::kHL, prefix));
  Set(Pair::kHL, prefix, v);
  WZ = v;
  Cycles += 19;
}

// 8-bit loads.

// Under DD/FD both sides are index halves: LD IXH,IXL.
[[gnu::always_inline]] inline void CPU::LdRR(Reg to, Reg from, Prefix prefix) {
  Set(to, prefix, Get(from, prefix));
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::LdRN(Reg reg, Prefix prefix) {
  Set(reg, prefix, FetchByte());
  Cycles += 7;
}

// LD r,(HL) and LD r,(IX+d): the register side is the real H or L.
[[gnu::always_inline]] inline void CPU::LdRMem(Reg reg, Prefix prefix) {
  const uint16_t addr = OperandAddr(prefix);
  Set(reg, Prefix::kNone, ReadByte(addr));
  Cycles += 7;
}

[[gnu::always_inline]] inline void CPU::LdMemR(Reg reg, Prefix prefix) {
  const uint16_t addr = OperandAddr(prefix);
  WriteByte(addr, Get(reg, Prefix::kNone));
  Cycles += 7;
}

// The displacement comes before the byte to store.
[[gnu::always_inline]] inline void CPU::LdMemN(Prefix prefix) {
  const uint16_t addr = OperandAddr(prefix);
  WriteByte(addr, FetchByte());
  Cycles += 10;
}

// LD A,(BC) and LD A,(DE).
[[gnu::always_inline]] inline void CPU::LdAMemRr(Pair pair) {
  const uint16_t addr = Get(pair, Prefix::kNone);
  A = ReadByte(addr);
  WZ = uint16_t(addr + 1);
  Cycles += 7;
}

// LD (BC),A and LD (DE),A: the latch takes A and the low byte of the next address.
[[gnu::always_inline]] inline void CPU::LdMemRrA(Pair pair) {
  const uint16_t addr = Get(pair, Prefix::kNone);
  WriteByte(addr, A);
  WZ = uint16_t(A << 8 | ((addr + 1) & 0xFF));
  Cycles += 7;
}

[[gnu::always_inline]] inline void CPU::LdAMemNn() {
  const uint16_t nn = FetchWord();
  A = ReadByte(nn);
  WZ = uint16_t(nn + 1);
  Cycles += 13;
}

[[gnu::always_inline]] inline void CPU::LdMemNnA() {
  const uint16_t nn = FetchWord();
  WriteByte(nn, A);
  WZ = uint16_t(A << 8 | ((nn + 1) & 0xFF));
  Cycles += 13;
}

// 16-bit loads and the stack.

[[gnu::always_inline]] inline void CPU::LdRrNn(Pair pair, Prefix prefix) {
  Set(pair, prefix, FetchWord());
  Cycles += 10;
}

[[gnu::always_inline]] inline void CPU::LdHlMemNn(Prefix prefix) {
  const uint16_t nn = FetchWord();
  Set(Pair::kHL, prefix, ReadWord(nn));
  WZ = uint16_t(nn + 1);
  Cycles += 16;
}

[[gnu::always_inline]] inline void CPU::LdMemNnHl(Prefix prefix) {
  const uint16_t nn = FetchWord();
  WriteWord(nn, Get(Pair::kHL, prefix));
  WZ = uint16_t(nn + 1);
  Cycles += 16;
}

[[gnu::always_inline]] inline void CPU::LdSpHl(Prefix prefix) {
  SP = Get(Pair::kHL, prefix);
  Cycles += 6;
}

[[gnu::always_inline]] inline void CPU::PushRr(Pair pair, Prefix prefix) {
  Push(Get(pair, prefix));
  Cycles += 11;
}

[[gnu::always_inline]] inline void CPU::PopRr(Pair pair, Prefix prefix) {
  Set(pair, prefix, Pop());
  Cycles += 10;
}

[[gnu::always_inline]] inline void CPU::PushAf() {
  Push(AF());
  Cycles += 11;
}

[[gnu::always_inline]] inline void CPU::PopAf() {
  SetAF(Pop());
  Cycles += 10;
}

// 8-bit arithmetic and logic.

[[gnu::always_inline]] inline void CPU::AluAR(AluOp op, Reg reg, Prefix prefix) {
  Alu(op, Get(reg, prefix));
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::AluAMem(AluOp op, Prefix prefix) {
  Alu(op, ReadByte(OperandAddr(prefix)));
  Cycles += 7;
}

[[gnu::always_inline]] inline void CPU::AluAN(AluOp op) {
  Alu(op, FetchByte());
  Cycles += 7;
}

[[gnu::always_inline]] inline void CPU::IncR(Reg reg, Prefix prefix) {
  Set(reg, prefix, Inc8(Get(reg, prefix)));
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::DecR(Reg reg, Prefix prefix) {
  Set(reg, prefix, Dec8(Get(reg, prefix)));
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::IncMem(Prefix prefix) {
  const uint16_t addr = OperandAddr(prefix);
  WriteByte(addr, Inc8(ReadByte(addr)));
  Cycles += 11;
}

[[gnu::always_inline]] inline void CPU::DecMem(Prefix prefix) {
  const uint16_t addr = OperandAddr(prefix);
  WriteByte(addr, Dec8(ReadByte(addr)));
  Cycles += 11;
}

// 16-bit arithmetic. INC rr and DEC rr leave the flags alone.

[[gnu::always_inline]] inline void CPU::IncRr(Pair pair, Prefix prefix) {
  Set(pair, prefix, uint16_t(Get(pair, prefix) + 1));
  Cycles += 6;
}

[[gnu::always_inline]] inline void CPU::DecRr(Pair pair, Prefix prefix) {
  Set(pair, prefix, uint16_t(Get(pair, prefix) - 1));
  Cycles += 6;
}

[[gnu::always_inline]] inline void CPU::AddHlRr(Pair pair, Prefix prefix) {
  AddHl(prefix, Get(pair, prefix));
  Cycles += 11;
}

// Accumulator rotations and flag operations. All but DAA keep S, Z and P/V
// and take bits 5 and 3 from A.

[[gnu::always_inline]] inline void CPU::Rlca() {
  const int carry = A >> 7;
  A = uint8_t(A << 1 | carry);
  F = uint8_t((F & 0xC4) | (A & 0x28) | carry);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Rrca() {
  const int carry = A & 1;
  A = uint8_t(A >> 1 | carry << 7);
  F = uint8_t((F & 0xC4) | (A & 0x28) | carry);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Rla() {
  const int carry = A >> 7;
  A = uint8_t(A << 1 | (F & kFlagC));
  F = uint8_t((F & 0xC4) | (A & 0x28) | carry);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Rra() {
  const int carry = A & 1;
  A = uint8_t(A >> 1 | (F & kFlagC) << 7);
  F = uint8_t((F & 0xC4) | (A & 0x28) | carry);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Daa() {
  const int lo = A & 0x0F;
  int diff = (F & kFlagH) || lo > 9 ? 0x06 : 0;
  uint8_t carry = 0;
  if ((F & kFlagC) || A > 0x99) {
    diff |= 0x60;
    carry = kFlagC;
  }
  uint8_t half;
  if (F & kFlagN) {
    half = (F & kFlagH) && lo < 6 ? kFlagH : 0;
    A = uint8_t(A - diff);
  } else {
    half = lo > 9 ? kFlagH : 0;
    A = uint8_t(A + diff);
  }
  F = uint8_t(kSzpTable[A] | half | carry | (F & kFlagN));
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Cpl() {
  A = uint8_t(~A);
  F = uint8_t((F & 0xC5) | (A & 0x28) | kFlagH | kFlagN);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::Scf() {
  F = uint8_t((F & 0xC4) | (A & 0x28) | kFlagC);
  Cycles += 4;
}

// H takes the old carry.
[[gnu::always_inline]] inline void CPU::Ccf() {
  F = uint8_t((F & 0xC4) | (A & 0x28) | ((F & kFlagC) ? kFlagH : kFlagC));
  Cycles += 4;
}

// Jumps, calls and returns. Relative offsets count from the address after the
// operand.

[[gnu::always_inline]] inline void CPU::Jr() {
  const auto d = int8_t(FetchByte());
  PC = WZ = uint16_t(PC + d);
  Cycles += 12;
}

[[gnu::always_inline]] inline void CPU::JrCc(Cond cond) {
  const auto d = int8_t(FetchByte());
  if (Holds(cond)) {
    PC = WZ = uint16_t(PC + d);
    Cycles += 12;
  } else {
    Cycles += 7;
  }
}

[[gnu::always_inline]] inline void CPU::Djnz() {
  const auto d = int8_t(FetchByte());
  if (--B != 0) {
    PC = WZ = uint16_t(PC + d);
    Cycles += 13;
  } else {
    Cycles += 8;
  }
}

[[gnu::always_inline]] inline void CPU::JpNn() {
  PC = WZ = FetchWord();
  Cycles += 10;
}

// The latch takes the target whether or not the jump is taken.
[[gnu::always_inline]] inline void CPU::JpCcNn(Cond cond) {
  const uint16_t nn = WZ = FetchWord();
  if (Holds(cond)) PC = nn;
  Cycles += 10;
}

[[gnu::always_inline]] inline void CPU::JpHl(Prefix prefix) {
  PC = Get(Pair::kHL, prefix);
  Cycles += 4;
}

[[gnu::always_inline]] inline void CPU::CallNn() {
  const uint16_t nn = WZ = FetchWord();
  Push(PC);
  PC = nn;
  Cycles += 17;
}

[[gnu::always_inline]] inline void CPU::CallCcNn(Cond cond) {
  const uint16_t nn = WZ = FetchWord();
  if (Holds(cond)) {
    Push(PC);
    PC = nn;
    Cycles += 17;
  } else {
    Cycles += 10;
  }
}

[[gnu::always_inline]] inline void CPU::Ret() {
  PC = WZ = Pop();
  Cycles += 10;
}

[[gnu::always_inline]] inline void CPU::RetCc(Cond cond) {
  if (Holds(cond)) {
    PC = WZ = Pop();
    Cycles += 11;
  } else {
    Cycles += 5;
  }
}

[[gnu::always_inline]] inline void CPU::Rst(uint16_t target) {
  Push(PC);
  PC = WZ = target;
  Cycles += 11;
}

// Input and output with an immediate port: A drives the upper address lines.

[[gnu::always_inline]] inline void CPU::OutNA() {
  const uint8_t n = FetchByte();
  bus->Out(uint16_t(A << 8 | n), A);
  WZ = uint16_t(A << 8 | ((n + 1) & 0xFF));
  Cycles += 11;
}

[[gnu::always_inline]] inline void CPU::InAN() {
  const uint8_t n = FetchByte();
  WZ = uint16_t((A << 8 | n) + 1);
  A = bus->In(uint16_t(A << 8 | n));
  Cycles += 11;
}

}  // namespace z80
