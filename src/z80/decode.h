#pragma once

// Helpers shared by the instruction decoders: the flag table, opcode fields,
// bus access and register access by opcode index. Internal to the z80 package;
// everything here is inline so that it melts into the instructions.

#include <array>
#include <cstdint>

#include "z80/cpu.h"

namespace z80 {

// Flags of an 8-bit logical result: S, bits 5 and 3 copied from the value,
// Z for zero, P/V for even parity; H, N and C clear.
inline constexpr std::array<uint8_t, 256> kSzpTable = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; v++) {
    int bits = 0;
    for (int b = 0; b < 8; b++) bits += (v >> b) & 1;
    table[v] = uint8_t((v & 0xA8) | (v == 0 ? kFlagZ : 0) | ((bits & 1) == 0 ? kFlagPV : 0));
  }
  return table;
}();

// Opcode fields, for the CB and ED decoders: x = bits 7-6, y = bits 5-3,
// z = bits 2-0, p = bits 5-4, q = bit 3.
constexpr int FieldX(uint8_t op) { return op >> 6; }
constexpr int FieldY(uint8_t op) { return (op >> 3) & 7; }
constexpr int FieldZ(uint8_t op) { return op & 7; }
constexpr int FieldP(uint8_t op) { return (op >> 4) & 3; }
constexpr int FieldQ(uint8_t op) { return (op >> 3) & 1; }

// A decoder fault, not a program fault: stops the emulator.
[[noreturn]] void Fatal(const char* what);

// Opcode fetches advance the low 7 bits of R; bit 7 only changes by LD R,A.
[[gnu::always_inline]] inline void CPU::AdvanceR() { R = uint8_t((R & 0x80) | ((R + 1) & 0x7F)); }

// Every memory access goes through these two: a mapped page directly, the
// rest through the bus.
[[gnu::always_inline]] inline uint8_t CPU::ReadByte(uint16_t addr) {
  const uint8_t* page = Pages.Read[addr >> MemoryMap::kPageBits];
  return page != nullptr ? page[addr & 0xFF] : bus->Read(addr);
}

[[gnu::always_inline]] inline void CPU::WriteByte(uint16_t addr, uint8_t v) {
  uint8_t* page = Pages.Write[addr >> MemoryMap::kPageBits];
  if (page != nullptr) {
    page[addr & 0xFF] = v;
  } else {
    bus->Write(addr, v);
  }
}

[[gnu::always_inline]] inline uint8_t CPU::FetchOpcode() {
  const uint8_t v = ReadByte(PC++);
  AdvanceR();
  return v;
}

// Operands and displacements: read at PC without a refresh.
[[gnu::always_inline]] inline uint8_t CPU::FetchByte() { return ReadByte(PC++); }

[[gnu::always_inline]] inline uint16_t CPU::FetchWord() {
  const uint8_t lo = ReadByte(PC++);
  return uint16_t(ReadByte(PC++) << 8 | lo);
}

[[gnu::always_inline]] inline uint16_t CPU::ReadWord(uint16_t addr) {
  const uint8_t lo = ReadByte(addr);
  return uint16_t(ReadByte(uint16_t(addr + 1)) << 8 | lo);
}

[[gnu::always_inline]] inline void CPU::WriteWord(uint16_t addr, uint16_t v) {
  WriteByte(addr, uint8_t(v));
  WriteByte(uint16_t(addr + 1), uint8_t(v >> 8));
}

// High byte first, as the Z80 pushes.
[[gnu::always_inline]] inline void CPU::Push(uint16_t v) {
  WriteByte(--SP, uint8_t(v >> 8));
  WriteByte(--SP, uint8_t(v));
}

[[gnu::always_inline]] inline uint16_t CPU::Pop() {
  const uint8_t lo = ReadByte(SP++);
  return uint16_t(ReadByte(SP++) << 8 | lo);
}

// Registers B, C, D, E, H, L, -, A by their opcode index. The slot of the
// memory operand is never read (Get and Set stop before it).
inline constexpr uint8_t CPU::*kRegs[8] = {&CPU::B, &CPU::C, &CPU::D, &CPU::E, &CPU::H, &CPU::L, &CPU::A, &CPU::A};

[[gnu::always_inline]] inline uint8_t CPU::Get(Reg reg, Prefix prefix) const {
  const auto index = unsigned(reg);
  if (index > 7 || index == 6) Fatal("register index");
  if (prefix != Prefix::kNone && (reg == Reg::kH || reg == Reg::kL)) {
    const uint16_t xy = prefix == Prefix::kIX ? IX : IY;
    return uint8_t(reg == Reg::kH ? xy >> 8 : xy);
  }
  return this->*kRegs[index];
}

[[gnu::always_inline]] inline void CPU::Set(Reg reg, Prefix prefix, uint8_t v) {
  const auto index = unsigned(reg);
  if (index > 7 || index == 6) Fatal("register index");
  if (prefix != Prefix::kNone && (reg == Reg::kH || reg == Reg::kL)) {
    uint16_t& xy = prefix == Prefix::kIX ? IX : IY;
    xy = reg == Reg::kH ? uint16_t((xy & 0x00FF) | v << 8) : uint16_t((xy & 0xFF00) | v);
    return;
  }
  this->*kRegs[index] = v;
}

[[gnu::always_inline]] inline uint16_t CPU::Get(Pair pair, Prefix prefix) const {
  switch (pair) {
    case Pair::kBC:
      return BC();
    case Pair::kDE:
      return DE();
    case Pair::kHL:
      return prefix == Prefix::kNone ? HL() : prefix == Prefix::kIX ? IX : IY;
    default:
      return SP;
  }
}

[[gnu::always_inline]] inline void CPU::Set(Pair pair, Prefix prefix, uint16_t v) {
  switch (pair) {
    case Pair::kBC:
      SetBC(v);
      return;
    case Pair::kDE:
      SetDE(v);
      return;
    case Pair::kHL:
      if (prefix == Prefix::kNone) {
        SetHL(v);
      } else if (prefix == Prefix::kIX) {
        IX = v;
      } else {
        IY = v;
      }
      return;
    default:
      SP = v;
      return;
  }
}

// The displacement byte stands right where this is called; fetching and
// adding it costs 5 T-states.
[[gnu::always_inline]] inline uint16_t CPU::OperandAddr(Prefix prefix) {
  if (prefix == Prefix::kNone) return HL();
  const auto d = int8_t(FetchByte());
  Cycles += 5;
  WZ = uint16_t((prefix == Prefix::kIX ? IX : IY) + d);
  return WZ;
}

// Each condition tests one flag, clear (even index) or set (odd index).
[[gnu::always_inline]] inline bool CPU::Holds(Cond cond) const {
  static constexpr uint8_t kFlag[4] = {kFlagZ, kFlagC, kFlagPV, kFlagS};
  const auto index = unsigned(cond);
  return ((F & kFlag[index >> 1]) != 0) == bool(index & 1);
}

}  // namespace z80
