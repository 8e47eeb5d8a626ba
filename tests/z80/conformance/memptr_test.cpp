// The Z80's hidden address latch (WZ) as the real chip leaves it, seen the
// only way a program can see it: bits 5 and 3 of F after BIT n,(HL). ZEXALL
// covers it through one preceding instruction; these cover the others.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "cpm_machine.h"

namespace {

struct Case {
  const char* Name;
  std::vector<uint8_t> Code;  // at PC (0x0100 unless `setup` moves it), run for `steps` instructions
  std::function<void(z80::CPU&, cpm::Memory&)> Setup;
  int Steps;
  uint16_t Wz;  // the latch the code leaves behind
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class Latch : public testing::TestWithParam<Case> {};

TEST_P(Latch, ShowsInBitFlags) {
  const Case& c = GetParam();
  auto mem = std::make_unique<cpm::Memory>();
  z80::CPU cpu;
  cpu.bus = mem.get();
  cpu.Reset();
  cpu.PC = 0x0100;
  cpu.SP = 0xF000;
  cpu.SetHL(0x4000);
  mem->Ram[0x4000] = 0xD7;  // bits 5 and 3 clear: a BIT that copied the byte would show nothing
  if (c.Setup) c.Setup(cpu, *mem);
  std::copy(c.Code.begin(), c.Code.end(), mem->Ram.begin() + cpu.PC);
  for (int i = 0; i < c.Steps; i++) cpu.Step();
  EXPECT_EQ(cpu.WZ, c.Wz) << c.Name << ": all 16 bits of the latch";

  // BIT 0,(HL) wherever the code left PC.
  mem->Ram[cpu.PC] = 0xCB;
  mem->Ram[uint16_t(cpu.PC + 1)] = 0x46;
  cpu.Step();
  EXPECT_EQ(cpu.F & 0x28, (c.Wz >> 8) & 0x28) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Z80, Latch,
    testing::Values(
        Case{"after reset", {}, nullptr, 0, 0x0000},
        Case{"LD A,(nn) leaves nn+1", {0x3A, 0xFF, 0x27}, nullptr, 1, 0x2800},
        Case{"LD (nn),A leaves A:(nn+1)", {0x32, 0x34, 0x12}, [](auto& c, auto&) { c.A = 0x28; }, 1, 0x2835},
        Case{"LD A,(BC) leaves BC+1", {0x0A}, [](auto& c, auto&) { c.SetBC(0x07FF); }, 1, 0x0800},
        Case{"LD HL,(nn) leaves nn+1", {0x2A, 0xFF, 0x1F}, nullptr, 1, 0x2000},
        Case{"ADD HL,BC leaves HL+1", {0x09}, [](auto& c, auto&) { c.SetHL(0x27FF); }, 1, 0x2800},
        Case{"JP nn leaves nn", {0xC3, 0x00, 0x28}, nullptr, 1, 0x2800},
        Case{"JP cc,nn not taken still leaves nn", {0xCA, 0x00, 0x28}, [](auto& c, auto&) { c.F = 0; }, 1, 0x2800},
        Case{"CALL nn leaves nn", {0xCD, 0x00, 0x08}, nullptr, 1, 0x0800},
        Case{"JR taken leaves the target", {0x18, 0x00}, [](auto& c, auto&) { c.PC = 0x27FE; }, 1, 0x2800},
        Case{"RET leaves the return address",
             {0xC9},
             [](auto& c, auto& m) {
               c.SP = 0xE000;
               m.Ram[0xE000] = 0x00;
               m.Ram[0xE001] = 0x20;
             },
             1,
             0x2000},
        Case{"IN A,(n) leaves A:n+1", {0xDB, 0xFF}, [](auto& c, auto&) { c.A = 0x27; }, 1, 0x2800},
        Case{"EX (SP),HL leaves the new HL",
             {0xE3},
             [](auto& c, auto& m) {
               c.SP = 0xE000;
               m.Ram[0xE000] = 0x00;
               m.Ram[0xE001] = 0x40;  // the new HL is 0x4000 again
             },
             1,
             0x4000},
        Case{"LD A,(IX+d) leaves IX+d", {0xDD, 0x7E, 0x05}, [](auto& c, auto&) { c.IX = 0x27FB; }, 1, 0x2800},
        Case{"SBC HL,DE leaves HL+1", {0xED, 0x52}, [](auto& c, auto&) { c.SetHL(0x07FF); }, 1, 0x0800},
        Case{"LD (nn),BC leaves nn+1", {0xED, 0x43, 0xFF, 0x27}, nullptr, 1, 0x2800},
        Case{"RLD leaves HL+1", {0xED, 0x6F}, [](auto& c, auto&) { c.SetHL(0x27FF); }, 1, 0x2800},
        Case{"IN r,(C) leaves BC+1", {0xED, 0x78}, [](auto& c, auto&) { c.SetBC(0x1FFF); }, 1, 0x2000},
        Case{"LDIR between passes leaves its own address+1",
             {0xED, 0xB0},
             [](auto& c, auto&) {
               c.PC = 0x2000;
               c.SetBC(2);
               c.SetDE(0x5000);
             },
             1,
             0x2001},
        Case{"CPI counts the latch up",
             {0xC3, 0x00, 0x28, 0xED, 0xA1},  // JP 2800h to set it, then CPI
             [](auto&, auto& m) {
               m.Ram[0x2800] = 0xC3;  // JP 0103h: the latch is now 0x0103
               m.Ram[0x2801] = 0x03;
               m.Ram[0x2802] = 0x01;
             },
             3,
             0x0104},
        Case{"RST leaves the vector", {0xEF}, nullptr, 1, 0x0028}));

// An interrupt leaves the address it jumps to.
TEST(Latch, InterruptLeavesItsTarget) {
  auto mem = std::make_unique<cpm::Memory>();
  z80::CPU cpu;
  cpu.bus = mem.get();
  cpu.Reset();
  cpu.IFF1 = true;
  cpu.IM = 2;
  cpu.I = 0x30;
  mem->Ram[0x30FE] = 0x00;  // vector 0x2800
  mem->Ram[0x30FF] = 0x28;
  ASSERT_TRUE(cpu.IRQ(0xFE));
  ASSERT_EQ(cpu.PC, 0x2800);
  mem->Ram[0x2800] = 0xCB;
  mem->Ram[0x2801] = 0x46;
  cpu.Step();
  EXPECT_EQ(cpu.F & 0x28, 0x28);
}

}  // namespace
