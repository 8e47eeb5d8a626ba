#pragma once

// Helpers shared by the instruction decoders: the flag table and register
// access by opcode field. Internal to the z80 package.

#include <array>
#include <cstdint>

#include "z80/cpu.h"

namespace z80 {

// Flags of an 8-bit logical result: S, bits 5 and 3 copied from the value,
// Z for zero, P/V for even parity; H, N and C clear.
inline constexpr std::array<uint8_t, 256> szpTable = [] {
  std::array<uint8_t, 256> t{};
  for (int v = 0; v < 256; v++) {
    int bits = 0;
    for (int b = 0; b < 8; b++) bits += (v >> b) & 1;
    t[v] = uint8_t((v & 0xA8) | (v == 0 ? FlagZ : 0) | ((bits & 1) == 0 ? FlagPV : 0));
  }
  return t;
}();

// Opcode fields: x = bits 7-6, y = bits 5-3, z = bits 2-0, p = bits 5-4,
// q = bit 3. Taken where a case needs them rather than all up front, which
// keeps them out of the registers on the paths that do not.
constexpr int x(uint8_t op) { return op >> 6; }
constexpr int y(uint8_t op) { return (op >> 3) & 7; }
constexpr int z(uint8_t op) { return op & 7; }
constexpr int p(uint8_t op) { return (op >> 4) & 3; }
constexpr int q(uint8_t op) { return (op >> 3) & 1; }

// A decoder fault, not a program fault: stops the emulator.
[[noreturn]] void fatal(const char* what);

// Registers B, C, D, E, H, L, -, A by their opcode index. Index 6 is the
// memory operand; its slot is never read (getr and setr stop before it).
inline constexpr uint8_t CPU::*kRegs[8] = {&CPU::B, &CPU::C, &CPU::D, &CPU::E, &CPU::H, &CPU::L, &CPU::A, &CPU::A};

inline uint8_t CPU::getr(int index, int mode) const {
  if (unsigned(index) > 7 || index == 6) fatal("getr");
  if (mode != 0 && (index & 6) == 4) {
    const uint16_t xy = mode == 1 ? IX : IY;
    return uint8_t(index == 4 ? xy >> 8 : xy);
  }
  return this->*kRegs[index];
}

inline void CPU::setr(int index, int mode, uint8_t v) {
  if (unsigned(index) > 7 || index == 6) fatal("setr");
  if (mode != 0 && (index & 6) == 4) {
    uint16_t& xy = mode == 1 ? IX : IY;
    xy = index == 4 ? uint16_t((xy & 0x00FF) | v << 8) : uint16_t((xy & 0xFF00) | v);
    return;
  }
  this->*kRegs[index] = v;
}

inline void CPU::setHlx(int mode, uint16_t v) {
  if (mode == 0) {
    setHL(v);
  } else if (mode == 1) {
    IX = v;
  } else {
    IY = v;
  }
}

inline uint16_t CPU::getrp(int p, int mode) const {
  switch (p) {
    case 0:
      return BC();
    case 1:
      return DE();
    case 2:
      return hlx(mode);
    default:
      return SP;
  }
}

inline void CPU::setrp(int p, int mode, uint16_t v) {
  switch (p) {
    case 0:
      setBC(v);
      return;
    case 1:
      setDE(v);
      return;
    case 2:
      setHlx(mode, v);
      return;
    default:
      SP = v;
      return;
  }
}

// The displacement byte stands right where this is called; fetching and
// adding it costs 5 T-states.
inline uint16_t CPU::disp(int mode) {
  if (mode == 0) return HL();
  const auto d = int8_t(fetch2());
  Cycles += 5;
  wz = uint16_t((mode == 1 ? IX : IY) + d);
  return wz;
}

// Conditions NZ, Z, NC, C, PO, PE, P, M: a flag, tested clear (even cc) or
// set (odd cc).
inline bool CPU::cond(int cc) const {
  static constexpr uint8_t kFlag[4] = {FlagZ, FlagC, FlagPV, FlagS};
  return ((F & kFlag[cc >> 1]) != 0) == bool(cc & 1);
}

}  // namespace z80
