#pragma once

// The Z80's registers by name, as the debugger's console and its condition
// expressions spell them: A F B C D E H L and their alternates A' F' B' C' D'
// E' H' L', the pairs AF BC DE HL and AF' BC' DE' HL', IX IY with their
// halves IXH IXL IYH IYL, SP PC I R, and the interrupt flip-flops IFF1 IFF2
// and the interrupt mode IM. Names are read without regard to letter case
// (`hl`, `Af'`); an alternate is spelt with an apostrophe.

#include <cstdint>
#include <optional>
#include <string_view>

#include "z80/cpu.h"

namespace debug {

enum class Register : uint8_t {
  kA,
  kF,
  kB,
  kC,
  kD,
  kE,
  kH,
  kL,
  kAPrime,
  kFPrime,
  kBPrime,
  kCPrime,
  kDPrime,
  kEPrime,
  kHPrime,
  kLPrime,
  kAF,
  kBC,
  kDE,
  kHL,
  kAFPrime,
  kBCPrime,
  kDEPrime,
  kHLPrime,
  kIX,
  kIY,
  kIXH,
  kIXL,
  kIYH,
  kIYL,
  kSP,
  kPC,
  kI,
  kR,
  kIFF1,
  kIFF2,
  kIM
};

inline constexpr int kRegisterCount = static_cast<int>(Register::kIM) + 1;

// The register called name (any letter case), or nothing.
std::optional<Register> RegisterByName(std::string_view name);

// The register's name as the console shows it: capitals, `'` for an alternate.
std::string_view RegisterName(Register reg);

// The largest value the register holds: 0xFF or 0xFFFF, 1 for a flip-flop,
// 2 for the interrupt mode.
uint32_t RegisterMax(Register reg);

// The register's value in a CPU's state; a flip-flop reads 0 or 1.
uint32_t ReadRegister(const z80::CpuState& cpu, Register reg);

// Sets the register, the pair's two halves for a pair. A value above
// RegisterMax is refused (false) and the state is left as it was.
[[nodiscard]] bool WriteRegister(z80::CpuState& cpu, Register reg, uint32_t value);

}  // namespace debug
