// A flat 64 KiB machine for the CPU tests: memory and I/O ports that record
// every access in order, plus a sparse register description so that a test
// case can say "these registers before, these after" in one table row.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "z80/cpu.h"

namespace z80test {

// One bus transaction as the CPU made it.
struct Access {
  enum Type : uint8_t { kRead, kWrite, kIn, kOut };
  Type Kind = kRead;
  uint16_t Addr = 0;
  uint8_t Value = 0;
  bool operator==(const Access&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Access& a) {
  static constexpr const char* kNames[] = {"Read", "Write", "In", "Out"};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %04X=%02X", kNames[a.Kind], a.Addr, a.Value);
  return os << buf;
}

inline Access Rd(uint16_t addr, uint8_t v) { return {Access::kRead, addr, v}; }
inline Access Wr(uint16_t addr, uint8_t v) { return {Access::kWrite, addr, v}; }
inline Access Inp(uint16_t port, uint8_t v) { return {Access::kIn, port, v}; }
inline Access Outp(uint16_t port, uint8_t v) { return {Access::kOut, port, v}; }

// Memory is plain RAM everywhere; an input port returns whatever `ports`
// holds for its full 16-bit address.
class TestBus : public z80::Bus {
 public:
  std::array<uint8_t, 65536> Mem{};
  std::array<uint8_t, 65536> Ports{};
  std::vector<Access> Log;
  bool Logging = true;

  uint8_t Read(uint16_t addr) override {
    Note(Rd(addr, Mem[addr]));
    return Mem[addr];
  }
  void Write(uint16_t addr, uint8_t value) override {
    Note(Wr(addr, value));
    Mem[addr] = value;
  }
  uint8_t In(uint16_t port) override {
    Note(Inp(port, Ports[port]));
    return Ports[port];
  }
  void Out(uint16_t port, uint8_t value) override { Note(Outp(port, value)); }

  void Load(uint16_t addr, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Mem[addr++] = b;
  }
  void Load(uint16_t addr, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) Mem[addr++] = b;
  }

 private:
  void Note(const Access& a) {
    if (Logging) Log.push_back(a);
  }
};

// Prints bytes and words in hex in assertion messages.
struct Hex {
  unsigned Value;
  bool operator==(const Hex&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, Hex h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02X", h.Value);
  return os << buf;
}

// The registers a table row cares about; absent fields are left alone when
// applied and not checked when expected.
struct Regs {
  std::optional<uint8_t> A = {}, F = {}, B = {}, C = {}, D = {}, E = {}, H = {}, L = {};
  std::optional<uint16_t> IX = {}, IY = {}, SP = {}, PC = {};
  std::optional<uint8_t> I = {}, R = {};
  std::optional<bool> IFF1 = {}, IFF2 = {};
  std::optional<uint8_t> IM = {};
  std::optional<bool> Halted = {};
};

inline void Apply(z80::CPU& cpu, const Regs& r) {
  if (r.A) cpu.A = *r.A;
  if (r.F) cpu.F = *r.F;
  if (r.B) cpu.B = *r.B;
  if (r.C) cpu.C = *r.C;
  if (r.D) cpu.D = *r.D;
  if (r.E) cpu.E = *r.E;
  if (r.H) cpu.H = *r.H;
  if (r.L) cpu.L = *r.L;
  if (r.IX) cpu.IX = *r.IX;
  if (r.IY) cpu.IY = *r.IY;
  if (r.SP) cpu.SP = *r.SP;
  if (r.PC) cpu.PC = *r.PC;
  if (r.I) cpu.I = *r.I;
  if (r.R) cpu.R = *r.R;
  if (r.IFF1) cpu.IFF1 = *r.IFF1;
  if (r.IFF2) cpu.IFF2 = *r.IFF2;
  if (r.IM) cpu.IM = *r.IM;
  if (r.Halted) cpu.Halted = *r.Halted;
}

inline void ExpectRegs(const z80::CPU& cpu, const Regs& r) {
  auto check = [](const char* name, unsigned got, const auto& want) {
    if (want) {
      EXPECT_EQ(Hex{got}, Hex{static_cast<unsigned>(*want)}) << name;
    }
  };
  check("A", cpu.A, r.A);
  check("F", cpu.F, r.F);
  check("B", cpu.B, r.B);
  check("C", cpu.C, r.C);
  check("D", cpu.D, r.D);
  check("E", cpu.E, r.E);
  check("H", cpu.H, r.H);
  check("L", cpu.L, r.L);
  check("IX", cpu.IX, r.IX);
  check("IY", cpu.IY, r.IY);
  check("SP", cpu.SP, r.SP);
  check("PC", cpu.PC, r.PC);
  check("I", cpu.I, r.I);
  check("R", cpu.R, r.R);
  check("IFF1", cpu.IFF1, r.IFF1);
  check("IFF2", cpu.IFF2, r.IFF2);
  check("IM", cpu.IM, r.IM);
  check("Halted", cpu.Halted, r.Halted);
}

using Pokes = std::vector<std::pair<uint16_t, uint8_t>>;

// One table row: code placed at 0x0000 (where Reset leaves PC), the state
// before, the state after `steps` calls of Step, and their total cost.
struct Case {
  const char* Name = "";
  std::vector<uint8_t> Code = {};
  Regs Before = {};
  Pokes Mem = {};
  Regs After = {};
  Pokes MemAfter = {};
  int Cycles = -1;  // -1: not checked
  int Steps = 1;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

// A CPU wired to a TestBus and reset.
struct Machine {
  TestBus bus;
  z80::CPU Cpu{};

  Machine() {
    Cpu.bus = &bus;
    Cpu.Reset();
  }
  // The CPU points at this very bus, so a machine stays where it was made.
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Sets up a case, steps it and returns the cycles the steps reported.
  int Run(const Case& c) {
    bus.Load(0x0000, c.Code);
    for (auto [addr, v] : c.Mem) bus.Mem[addr] = v;
    Apply(Cpu, c.Before);
    bus.Log.clear();
    const uint64_t start = Cpu.Cycles;
    int total = 0;
    for (int i = 0; i < c.Steps; ++i) total += Cpu.Step();
    EXPECT_EQ(Cpu.Cycles - start, static_cast<uint64_t>(total)) << "Cycles must grow by what Step returns";
    return total;
  }
};

// Runs a case and checks everything it states.
inline void Check(const Case& c) {
  SCOPED_TRACE(c.Name);
  Machine m;
  const int cycles = m.Run(c);
  if (c.Cycles >= 0) {
    EXPECT_EQ(cycles, c.Cycles) << "cycles";
  }
  ExpectRegs(m.Cpu, c.After);
  for (auto [addr, v] : c.MemAfter) EXPECT_EQ(Hex{m.bus.Mem[addr]}, Hex{v}) << "memory at " << Hex{addr};
}

// Names for parameterised tests come straight from the table rows.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.Name;
  }
};

}  // namespace z80test
