// Just enough of a CP/M machine to run the Z80 instruction exercisers: 64 KiB
// of RAM, the program at 0x0100, a BDOS entry at 0x0005 that prints, and the
// warm boot at 0x0000 as the end of the program.
#pragma once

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

// Flat RAM; ports read 0xFF and ignore writes (the exercisers use none).
class Memory final : public z80::Bus {
 public:
  std::array<uint8_t, 65536> ram{};
  uint8_t Read(uint16_t addr) override { return ram[addr]; }
  void Write(uint16_t addr, uint8_t value) override { ram[addr] = value; }
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
};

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

// Our core running a .com program.
struct Machine {
  Memory mem;
  z80::CPU cpu;
  uint64_t instructions = 0;

  bool Load(const std::vector<uint8_t>& com) {
    if (!cpm::Load(mem.ram, com)) return false;
    cpu.bus = &mem;
    cpu.Reset();
    cpu.PC = kTpa;
    instructions = 0;
    return true;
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
