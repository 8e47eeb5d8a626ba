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
  std::array<uint8_t, 65536> Ram{};
  const z80::CPU* BdosCpu = nullptr;
  std::string Printed;
  uint8_t Read(uint16_t addr) override { return Ram[addr]; }
  void Write(uint16_t addr, uint8_t value) override { Ram[addr] = value; }
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t port, uint8_t) override {
    if (BdosCpu == nullptr || (port & 0xFF) != 0) return;
    Bdos(Ram, BdosCpu->C, BdosCpu->E, BdosCpu->DE(), [&](char c) { Printed += c; });
  }
};

// Our core running a .com program.
struct Machine {
  Memory Mem;
  z80::CPU Cpu;
  uint64_t Instructions = 0;

  // The Step form: every access through the bus.
  bool Load(const std::vector<uint8_t>& com) {
    if (!cpm::Load(Mem.Ram, com)) return false;
    Cpu.bus = &Mem;
    Cpu.Pages.Clear();
    Mem.BdosCpu = nullptr;
    Cpu.Reset();
    Cpu.PC = kTpa;
    Instructions = 0;
    return true;
  }

  // The Run form: RAM mapped into the CPU, JP kMemTop at the BDOS entry (its
  // address is still the top of the program area), OUT (0),A and RET there,
  // and HALT at the warm boot.
  bool LoadForRun(const std::vector<uint8_t>& com) {
    if (!Load(com)) return false;
    Cpu.Pages.Map(0, 256, Mem.Ram.data(), Mem.Ram.data());
    Mem.BdosCpu = &Cpu;
    Mem.Ram[0] = 0x76;
    Mem.Ram[kBdos] = 0xC3;
    Mem.Ram[kMemTop] = 0xD3;
    Mem.Ram[kMemTop + 1] = 0x00;
    Mem.Ram[kMemTop + 2] = 0xC9;
    Mem.Printed.clear();
    return true;
  }

  // Runs whole budgets of `slice` cycles until the program halts at the warm
  // boot (true) or `limit` cycles have run (false), passing on what it
  // prints after each budget.
  template <typename Sink>
  bool RunCycles(uint64_t limit, uint64_t slice, Sink&& sink) {
    const uint64_t end = Cpu.Cycles + limit;
    while (Cpu.Cycles < end && !Cpu.Halted) {
      Cpu.Run(std::min(end, Cpu.Cycles + slice));
      for (char c : Mem.Printed) sink(c);
      Mem.Printed.clear();
    }
    return Cpu.Halted && Cpu.PC == 0;
  }

  // Runs until the program jumps to 0x0000 (true) or `limit` instructions
  // have run (false).
  template <typename Sink>
  bool Run(uint64_t limit, Sink&& sink) {
    while (Instructions < limit) {
      if (Cpu.PC == kBdos) Bdos(Mem.Ram, Cpu.C, Cpu.E, Cpu.DE(), sink);
      Cpu.Step();
      Instructions++;
      if (Cpu.PC == 0) return true;
    }
    return false;
  }
};

}  // namespace cpm
