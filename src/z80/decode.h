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

// A decoder fault, not a program fault: stops the emulator.
[[noreturn]] void fatal(const char* what);

inline uint8_t CPU::getr(int index, int mode) const {
  switch (index) {
    case 0:
      return B;
    case 1:
      return C;
    case 2:
      return D;
    case 3:
      return E;
    case 4:
      return mode == 0 ? H : uint8_t((mode == 1 ? IX : IY) >> 8);
    case 5:
      return mode == 0 ? L : uint8_t(mode == 1 ? IX : IY);
    case 7:
      return A;
  }
  fatal("getr");
}

inline void CPU::setr(int index, int mode, uint8_t v) {
  switch (index) {
    case 0:
      B = v;
      return;
    case 1:
      C = v;
      return;
    case 2:
      D = v;
      return;
    case 3:
      E = v;
      return;
    case 4:
      if (mode == 0) {
        H = v;
      } else {
        uint16_t& xy = mode == 1 ? IX : IY;
        xy = uint16_t((xy & 0x00FF) | v << 8);
      }
      return;
    case 5:
      if (mode == 0) {
        L = v;
      } else {
        uint16_t& xy = mode == 1 ? IX : IY;
        xy = uint16_t((xy & 0xFF00) | v);
      }
      return;
    case 7:
      A = v;
      return;
  }
  fatal("setr");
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

inline bool CPU::cond(int cc) const {
  switch (cc) {
    case 0:
      return !(F & FlagZ);
    case 1:
      return F & FlagZ;
    case 2:
      return !(F & FlagC);
    case 3:
      return F & FlagC;
    case 4:
      return !(F & FlagPV);
    case 5:
      return F & FlagPV;
    case 6:
      return !(F & FlagS);
    default:
      return F & FlagS;
  }
}

}  // namespace z80
