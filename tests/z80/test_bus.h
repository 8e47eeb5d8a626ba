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
  enum Kind : uint8_t { kRead, kWrite, kIn, kOut };
  Kind kind = kRead;
  uint16_t addr = 0;
  uint8_t value = 0;
  bool operator==(const Access&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Access& a) {
  static constexpr const char* kNames[] = {"Read", "Write", "In", "Out"};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %04X=%02X", kNames[a.kind], a.addr, a.value);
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
  std::array<uint8_t, 65536> mem{};
  std::array<uint8_t, 65536> ports{};
  std::vector<Access> log;
  bool logging = true;

  uint8_t Read(uint16_t addr) override {
    Note(Rd(addr, mem[addr]));
    return mem[addr];
  }
  void Write(uint16_t addr, uint8_t value) override {
    Note(Wr(addr, value));
    mem[addr] = value;
  }
  uint8_t In(uint16_t port) override {
    Note(Inp(port, ports[port]));
    return ports[port];
  }
  void Out(uint16_t port, uint8_t value) override { Note(Outp(port, value)); }

  void Load(uint16_t addr, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) mem[addr++] = b;
  }
  void Load(uint16_t addr, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) mem[addr++] = b;
  }

 private:
  void Note(const Access& a) {
    if (logging) log.push_back(a);
  }
};

// Prints bytes and words in hex in assertion messages.
struct Hex {
  unsigned v;
  bool operator==(const Hex&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, Hex h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%02X", h.v);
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
  const char* name = "";
  std::vector<uint8_t> code = {};
  Regs before = {};
  Pokes mem = {};
  Regs after = {};
  Pokes memAfter = {};
  int cycles = -1;  // -1: not checked
  int steps = 1;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A CPU wired to a TestBus and reset.
struct Machine {
  TestBus bus;
  z80::CPU cpu{};

  Machine() {
    cpu.bus = &bus;
    cpu.Reset();
  }
  // The CPU points at this very bus, so a machine stays where it was made.
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Sets up a case, steps it and returns the cycles the steps reported.
  int Run(const Case& c) {
    bus.Load(0x0000, c.code);
    for (auto [addr, v] : c.mem) bus.mem[addr] = v;
    Apply(cpu, c.before);
    bus.log.clear();
    const uint64_t start = cpu.Cycles;
    int total = 0;
    for (int i = 0; i < c.steps; ++i) total += cpu.Step();
    EXPECT_EQ(cpu.Cycles - start, static_cast<uint64_t>(total)) << "Cycles must grow by what Step returns";
    return total;
  }
};

// Runs a case and checks everything it states.
inline void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  Machine m;
  const int cycles = m.Run(c);
  if (c.cycles >= 0) {
    EXPECT_EQ(cycles, c.cycles) << "cycles";
  }
  ExpectRegs(m.cpu, c.after);
  for (auto [addr, v] : c.memAfter) EXPECT_EQ(Hex{m.bus.mem[addr]}, Hex{v}) << "memory at " << Hex{addr};
}

// Names for parameterised tests come straight from the table rows.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.name;
  }
};

}  // namespace z80test
