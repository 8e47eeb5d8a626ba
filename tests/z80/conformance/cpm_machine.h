// Just enough of a CP/M machine to run the Z80 instruction exercisers: 64 KiB
// of RAM, the program at 0x0100, a BDOS entry at 0x0005 that prints, and the
// warm boot at 0x0000 as the end of the program. It runs in one of two forms:
// Step by Step with every access through the bus, where the host watches PC
// for the BDOS entry and the warm boot; or the way a board runs its CPUs,
// whole budgets of cycles per Run call over RAM mapped into the CPU, where
// the BDOS entry jumps to an OUT the bus answers and the warm boot halts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "z80/cpu.h"

namespace cpm {

// Folder of zexdoc.com and zexall.com: RAIDLINE_ZEX_DIR when set, else the
// shared test data beside the repository.
inline std::filesystem::path ZexDir() {
  if (const char* env = std::getenv("RAIDLINE_ZEX_DIR"); env != nullptr && *env != '\0') return env;
  return RAIDLINE_ZEX_DEFAULT_DIR;
}

inline std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline constexpr uint16_t kBdos = 0x0005;
inline constexpr uint16_t kTpa = 0x0100;
// Top of the program area: the exercisers take their stack from the BDOS
// jump's address at 0x0006.
inline constexpr uint16_t kMemTop = 0xF000;

// Lays out page zero and the program. Returns false when the program does
// not fit below kMemTop.
inline bool Load(std::array<uint8_t, 65536>& ram, const std::vector<uint8_t>& com) {
  if (com.size() > kMemTop - kTpa) return false;
  ram.fill(0);
  ram[kBdos] = 0xC9;  // RET: the BDOS work itself is done by the host
  ram[kBdos + 1] = kMemTop & 0xFF;
  ram[kBdos + 2] = kMemTop >> 8;
  std::copy(com.begin(), com.end(), ram.begin() + kTpa);
  return true;
}

// The two BDOS calls the exercisers make: C = 2 prints the character in E,
// C = 9 prints the string at DE up to '$'.
template <typename Sink>
void Bdos(const std::array<uint8_t, 65536>& ram, uint8_t c, uint8_t e, uint16_t de, Sink&& sink) {
  if (c == 2) {
    sink(char(e));
  } else if (c == 9) {
    for (uint16_t a = de; ram[a] != '$'; a++) sink(char(ram[a]));
  }
}

// Flat RAM; ports read 0xFF. With `bdosCpu` set, an OUT to port 0 is the
// BDOS call of the Run form, on that CPU's registers: what it prints is kept
// in `printed`.
class Memory final : public z80::Bus {
 public:
  std::array<uint8_t, 65536> ram{};
  const z80::CPU* bdosCpu = nullptr;
  std::string printed;
  uint8_t Read(uint16_t addr) override { return ram[addr]; }
  void Write(uint16_t addr, uint8_t value) override { ram[addr] = value; }
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t port, uint8_t) override {
    if (bdosCpu == nullptr || (port & 0xFF) != 0) return;
    Bdos(ram, bdosCpu->C, bdosCpu->E, bdosCpu->DE(), [&](char c) { printed += c; });
  }
};

// Our core running a .com program.
struct Machine {
  Memory mem;
  z80::CPU cpu;
  uint64_t instructions = 0;

  // The Step form: every access through the bus.
  bool Load(const std::vector<uint8_t>& com) {
    if (!cpm::Load(mem.ram, com)) return false;
    cpu.bus = &mem;
    cpu.Pages.Clear();
    mem.bdosCpu = nullptr;
    cpu.Reset();
    cpu.PC = kTpa;
    instructions = 0;
    return true;
  }

  // The Run form: RAM mapped into the CPU, JP kMemTop at the BDOS entry (its
  // address is still the top of the program area), OUT (0),A and RET there,
  // and HALT at the warm boot.
  bool LoadForRun(const std::vector<uint8_t>& com) {
    if (!Load(com)) return false;
    cpu.Pages.Map(0, 256, mem.ram.data(), mem.ram.data());
    mem.bdosCpu = &cpu;
    mem.ram[0] = 0x76;
    mem.ram[kBdos] = 0xC3;
    mem.ram[kMemTop] = 0xD3;
    mem.ram[kMemTop + 1] = 0x00;
    mem.ram[kMemTop + 2] = 0xC9;
    mem.printed.clear();
    return true;
  }

  // Runs whole budgets of `slice` cycles until the program halts at the warm
  // boot (true) or `limit` cycles have run (false), passing on what it
  // prints after each budget.
  template <typename Sink>
  bool RunCycles(uint64_t limit, uint64_t slice, Sink&& sink) {
    const uint64_t end = cpu.Cycles + limit;
    while (cpu.Cycles < end && !cpu.Halted) {
      cpu.Run(std::min(end, cpu.Cycles + slice));
      for (char c : mem.printed) sink(c);
      mem.printed.clear();
    }
    return cpu.Halted && cpu.PC == 0;
  }

  // Runs until the program jumps to 0x0000 (true) or `limit` instructions
  // have run (false).
  template <typename Sink>
  bool Run(uint64_t limit, Sink&& sink) {
    while (instructions < limit) {
      if (cpu.PC == kBdos) Bdos(mem.ram, cpu.C, cpu.E, cpu.DE(), sink);
      cpu.Step();
      instructions++;
      if (cpu.PC == 0) return true;
    }
    return false;
  }
};

}  // namespace cpm
