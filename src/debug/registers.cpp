/*
 * Ties each register of the debugger to its name, its largest value and its place in the CPU
 * state. One table, indexed by the enumerator, serves lookups by name and the two queries about a
 * register, so its rows must stay in the enumeration's order. Reading and writing go through two
 * parallel switches over the same enumerators, pairs being joined from or split into their two
 * bytes. Writing asks the table for the limit before it touches the state.
 */
#include "debug/registers.h"

#include <array>

#include "common/ascii.h"

namespace debug {

namespace {

struct RegisterInfo {
  std::string_view Name;
  // Also the limit WriteRegister enforces, so it must fit the field that register is stored in.
  uint32_t Max;
};

// In the order of the enumeration.
constexpr std::array<RegisterInfo, kRegisterCount> kRegisters = {{
    {"A", 0xFF},     {"F", 0xFF},     {"B", 0xFF},     {"C", 0xFF},    {"D", 0xFF},    {"E", 0xFF},    {"H", 0xFF},
    {"L", 0xFF},     {"A'", 0xFF},    {"F'", 0xFF},    {"B'", 0xFF},   {"C'", 0xFF},   {"D'", 0xFF},   {"E'", 0xFF},
    {"H'", 0xFF},    {"L'", 0xFF},    {"AF", 0xFFFF},  {"BC", 0xFFFF}, {"DE", 0xFFFF}, {"HL", 0xFFFF}, {"AF'", 0xFFFF},
    {"BC'", 0xFFFF}, {"DE'", 0xFFFF}, {"HL'", 0xFFFF}, {"IX", 0xFFFF}, {"IY", 0xFFFF}, {"IXH", 0xFF},  {"IXL", 0xFF},
    {"IYH", 0xFF},   {"IYL", 0xFF},   {"SP", 0xFFFF},  {"PC", 0xFFFF}, {"I", 0xFF},    {"R", 0xFF},    {"IFF1", 1},
    {"IFF2", 1},     {"IM", 2},
}};

// The index is not checked: reg must be one of the enumerators.
const RegisterInfo& Info(Register reg) { return kRegisters[static_cast<size_t>(reg)]; }

// High byte first: 0x12 and 0x34 give 0x1234.
uint32_t Pair(uint8_t high, uint8_t low) { return uint32_t{high} << 8 | low; }

// Takes the halves by reference and changes the CPU state in place: 0x1234 leaves 0x12 in high and
// 0x34 in low.
void SetPair(uint8_t& high, uint8_t& low, uint16_t value) {
  high = static_cast<uint8_t>(value >> 8);
  low = static_cast<uint8_t>(value);
}

}  // namespace

// The row's index is the answer, by the table's order. The apostrophe is part of the name, so
// `af'` finds kAFPrime and `af` finds kAF.
std::optional<Register> RegisterByName(std::string_view name) {
  for (size_t i = 0; i < kRegisters.size(); i++) {
    if (common::SameIgnoringCase(name, kRegisters[i].Name)) return static_cast<Register>(i);
  }
  return std::nullopt;
}

std::string_view RegisterName(Register reg) { return Info(reg).Name; }

uint32_t RegisterMax(Register reg) { return Info(reg).Max; }

// One case a register: a table to read down, kept as written.
// clang-format off
uint32_t ReadRegister(const z80::CpuState& cpu, Register reg) {
  using enum Register;
  // Without a default label, a compiler that warns about unhandled enumerators points here when a
  // register is added.
  switch (reg) {
    case kA: return cpu.A;
    case kF: return cpu.F;
    case kB: return cpu.B;
    case kC: return cpu.C;
    case kD: return cpu.D;
    case kE: return cpu.E;
    case kH: return cpu.H;
    case kL: return cpu.L;
    case kAPrime: return cpu.A_;
    case kFPrime: return cpu.F_;
    case kBPrime: return cpu.B_;
    case kCPrime: return cpu.C_;
    case kDPrime: return cpu.D_;
    case kEPrime: return cpu.E_;
    case kHPrime: return cpu.H_;
    case kLPrime: return cpu.L_;
    case kAF: return Pair(cpu.A, cpu.F);
    case kBC: return Pair(cpu.B, cpu.C);
    case kDE: return Pair(cpu.D, cpu.E);
    case kHL: return Pair(cpu.H, cpu.L);
    case kAFPrime: return Pair(cpu.A_, cpu.F_);
    case kBCPrime: return Pair(cpu.B_, cpu.C_);
    case kDEPrime: return Pair(cpu.D_, cpu.E_);
    case kHLPrime: return Pair(cpu.H_, cpu.L_);
    case kIX: return cpu.IX;
    case kIY: return cpu.IY;
    // The halves are not stored apart but cut from the word: with IX at 0x1234, IXH is 0x12 and
    // IXL 0x34.
    case kIXH: return cpu.IX >> 8;
    case kIXL: return cpu.IX & 0xFF;
    case kIYH: return cpu.IY >> 8;
    case kIYL: return cpu.IY & 0xFF;
    case kSP: return cpu.SP;
    case kPC: return cpu.PC;
    case kI: return cpu.I;
    case kR: return cpu.R;
    case kIFF1: return cpu.IFF1 ? 1 : 0;
    case kIFF2: return cpu.IFF2 ? 1 : 0;
    case kIM: return cpu.IM;
  }
  // Reached only with a value that is no enumerator.
  return 0;
}

bool WriteRegister(z80::CpuState& cpu, Register reg, uint32_t value) {
  using enum Register;
  // Checked before anything is stored, which keeps a refused write free of effects and the
  // narrowing below free of loss: 0x100 for A is refused, not stored as 0.
  if (value > RegisterMax(reg)) return false;
  const auto byte = static_cast<uint8_t>(value);
  const auto word = static_cast<uint16_t>(value);
  switch (reg) {
    case kA: cpu.A = byte; break;
    case kF: cpu.F = byte; break;
    case kB: cpu.B = byte; break;
    case kC: cpu.C = byte; break;
    case kD: cpu.D = byte; break;
    case kE: cpu.E = byte; break;
    case kH: cpu.H = byte; break;
    case kL: cpu.L = byte; break;
    case kAPrime: cpu.A_ = byte; break;
    case kFPrime: cpu.F_ = byte; break;
    case kBPrime: cpu.B_ = byte; break;
    case kCPrime: cpu.C_ = byte; break;
    case kDPrime: cpu.D_ = byte; break;
    case kEPrime: cpu.E_ = byte; break;
    case kHPrime: cpu.H_ = byte; break;
    case kLPrime: cpu.L_ = byte; break;
    // Both bytes change together: 0x1234 puts 0x12 in A and 0x34 in F.
    case kAF: SetPair(cpu.A, cpu.F, word); break;
    case kBC: SetPair(cpu.B, cpu.C, word); break;
    case kDE: SetPair(cpu.D, cpu.E, word); break;
    case kHL: SetPair(cpu.H, cpu.L, word); break;
    case kAFPrime: SetPair(cpu.A_, cpu.F_, word); break;
    case kBCPrime: SetPair(cpu.B_, cpu.C_, word); break;
    case kDEPrime: SetPair(cpu.D_, cpu.E_, word); break;
    case kHLPrime: SetPair(cpu.H_, cpu.L_, word); break;
    case kIX: cpu.IX = word; break;
    case kIY: cpu.IY = word; break;
    // The other half is masked out and kept: writing 0xAB to IXH with IX at 0x1234 gives 0xAB34.
    case kIXH: cpu.IX = static_cast<uint16_t>((cpu.IX & 0x00FF) | byte << 8); break;
    case kIXL: cpu.IX = static_cast<uint16_t>((cpu.IX & 0xFF00) | byte); break;
    case kIYH: cpu.IY = static_cast<uint16_t>((cpu.IY & 0x00FF) | byte << 8); break;
    case kIYL: cpu.IY = static_cast<uint16_t>((cpu.IY & 0xFF00) | byte); break;
    case kSP: cpu.SP = word; break;
    case kPC: cpu.PC = word; break;
    case kI: cpu.I = byte; break;
    case kR: cpu.R = byte; break;
    case kIFF1: cpu.IFF1 = value != 0; break;
    case kIFF2: cpu.IFF2 = value != 0; break;
    // At most 2 here, by the limit in the table.
    case kIM: cpu.IM = byte; break;
  }
  return true;
}
// clang-format on

}  // namespace debug
