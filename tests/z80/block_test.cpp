// Block transfers, searches and I/O. A repeating form runs one pass per Step
// and steps PC back onto its ED byte while it goes on, so each pass costs 21
// (16 for the last), fetches ED and its opcode anew, and lets an interrupt in
// between passes.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

// Steps until PC leaves `at` (or a safety limit) and returns each step's cost.
std::vector<int> Passes(Machine& m, uint16_t at, size_t limit = 16) {
  std::vector<int> costs;
  do {
    costs.push_back(m.Cpu.Step());
  } while (m.Cpu.PC == at && costs.size() < limit);
  return costs;
}

TEST(Ldir, ThreePasses) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB0});
  m.bus.Load(0x4000, {0x11, 0x22, 0x33});
  m.Cpu.SetHL(0x4000), m.Cpu.SetDE(0x5000), m.Cpu.SetBC(3);
  m.Cpu.A = 0, m.Cpu.F = 0xFF, m.Cpu.R = 0;
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 21, 16}));
  ExpectRegs(m.Cpu, {.B = 0, .C = 0, .D = 0x50, .E = 0x03, .H = 0x40, .L = 0x03, .PC = 2, .R = 6});
  EXPECT_EQ(m.Cpu.F & 0xD7, 0xC1) << "S, Z and C kept; H, P/V and N cleared";
  for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(m.bus.Mem[0x5000 + i], m.bus.Mem[0x4000 + i]);
}

TEST(Ldir, PassPutsPcBackOnEd) {
  Machine m;
  m.bus.Load(0x0200, {0xED, 0xB0});
  m.Cpu.PC = 0x0200;
  m.Cpu.SetHL(0x4000), m.Cpu.SetDE(0x5000), m.Cpu.SetBC(2);
  EXPECT_EQ(m.Cpu.Step(), 21);
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0200});
  EXPECT_EQ(Hex{m.Cpu.BC()}, Hex{1});
}

TEST(Ldir, CountZeroCopies65536Bytes) {
  // Copying every byte onto itself leaves the code intact while counting passes.
  Machine m;
  m.bus.Load(0, {0xED, 0xB0});
  m.bus.Logging = false;
  m.Cpu.SetHL(0x8000), m.Cpu.SetDE(0x8000), m.Cpu.SetBC(0);
  const std::vector<int> costs = Passes(m, 0, 70000);
  EXPECT_EQ(costs.size(), 65536u);
  EXPECT_EQ(m.Cpu.Cycles, 65535u * 21 + 16);
  ExpectRegs(m.Cpu, {.B = 0, .C = 0, .D = 0x80, .E = 0x00, .H = 0x80, .L = 0x00, .PC = 2});
}

TEST(Lddr, CopiesDownwards) {
  Check({.Code = {0xED, 0xB8},
         .Before = {.B = 0, .C = 2, .D = 0x50, .E = 0x01, .H = 0x40, .L = 0x01},
         .Mem = {{0x4000, 0xAA}, {0x4001, 0xBB}},
         .After = {.B = 0, .C = 0, .D = 0x4F, .E = 0xFF, .H = 0x3F, .L = 0xFF, .PC = 2},
         .MemAfter = {{0x5000, 0xAA}, {0x5001, 0xBB}},
         .Cycles = 21 + 16,
         .Steps = 2});
}

// LDI flags: bits 5 and 3 come from A + the byte moved (bit 3 and bit 1 of it).
const std::vector<Case> kLdiFlags = {
    {.Name = "MoreToGo",
     .Code = {0xED, 0xA0},
     .Before = {.A = 0x00, .F = 0xFF, .B = 0, .C = 2, .D = 0x50, .H = 0x40},
     .Mem = {{0x4000, 0x0A}},
     .After = {.F = 0xED, .C = 1},
     .Cycles = 16},
    {.Name = "LastByte",
     .Code = {0xED, 0xA8},  // LDD
     .Before = {.A = 0x01, .F = 0x00, .B = 0, .C = 1, .D = 0x50, .H = 0x40},
     .Mem = {{0x4000, 0x01}},
     .After = {.F = 0x20, .C = 0, .D = 0x4F, .E = 0xFF, .H = 0x3F, .L = 0xFF},
     .MemAfter = {{0x5000, 0x01}},
     .Cycles = 16},
};

class Ldi : public ::testing::TestWithParam<Case> {};
TEST_P(Ldi, Flags) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Ldi, ::testing::ValuesIn(kLdiFlags), CaseName());

TEST(Cpir, StopsAtTheMatch) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB1});
  m.bus.Load(0x4000, {0x11, 0x22, 0x33});
  m.Cpu.A = 0x22, m.Cpu.F = 0x01;
  m.Cpu.SetHL(0x4000), m.Cpu.SetBC(5);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 16}));
  ExpectRegs(m.Cpu, {.A = 0x22, .F = 0x47, .B = 0, .C = 3, .H = 0x40, .L = 0x02, .PC = 2});
}

TEST(Cpir, RunsOutWithoutMatch) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB1});
  m.bus.Load(0x4000, {0x11, 0x22});
  m.Cpu.A = 0x99, m.Cpu.F = 0x00;
  m.Cpu.SetHL(0x4000), m.Cpu.SetBC(2);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 16}));
  ExpectRegs(m.Cpu, {.A = 0x99, .B = 0, .C = 0, .L = 0x02, .PC = 2});
  EXPECT_EQ(m.Cpu.F & 0x46, 0x02) << "Z clear, P/V clear, N set";
}

TEST(Cpir, CountZeroMeansFullRange) {
  // BC = 0 wraps to 0xFFFF on the first pass: a match there stops the search
  // with P/V still saying "more to go".
  Machine m;
  m.bus.Load(0, {0xED, 0xB1});
  m.bus.Mem[0x4000] = 0x22;
  m.Cpu.A = 0x22;
  m.Cpu.SetHL(0x4000), m.Cpu.SetBC(0);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{16}));
  ExpectRegs(m.Cpu, {.B = 0xFF, .C = 0xFF, .PC = 2});
  EXPECT_EQ(m.Cpu.F & 0x44, 0x44);
}

TEST(Cpdr, SearchesDownwards) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB9});
  m.bus.Load(0x4000, {0x22, 0x11, 0x11});
  m.Cpu.A = 0x22;
  m.Cpu.SetHL(0x4002), m.Cpu.SetBC(3);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 21, 16}));
  ExpectRegs(m.Cpu, {.B = 0, .C = 0, .H = 0x3F, .L = 0xFF, .PC = 2});
  EXPECT_EQ(m.Cpu.F & 0x44, 0x40) << "found on the last byte: Z set, P/V clear";
}

// CPI flags: A is compared with (HL) but bits 5 and 3 come from the difference
// minus the half borrow.
const std::vector<Case> kCpiFlags = {
    {.Name = "HalfBorrow",
     .Code = {0xED, 0xA1},
     .Before = {.A = 0x10, .F = 0x00, .B = 0, .C = 2, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x01}},
     .After = {.A = 0x10, .F = 0x3E, .C = 1, .L = 0x01}},
    {.Name = "Below",
     .Code = {0xED, 0xA9},  // CPD
     .Before = {.A = 0x00, .F = 0x01, .B = 0, .C = 1, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x80}},
     .After = {.A = 0x00, .F = 0x83, .C = 0, .H = 0x3F, .L = 0xFF}},
};

class Cpi : public ::testing::TestWithParam<Case> {};
TEST_P(Cpi, Flags) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Cpi, ::testing::ValuesIn(kCpiFlags), CaseName());

TEST(Inir, SinglePass) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB2});
  m.bus.Ports[0x01C0] = 0x80;
  m.Cpu.F = 0x01;
  m.Cpu.SetBC(0x01C0), m.Cpu.SetHL(0x4000);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{16}));
  ExpectRegs(m.Cpu, {.F = 0x43, .B = 0, .C = 0xC0, .H = 0x40, .L = 0x01, .PC = 2});
  EXPECT_EQ(m.bus.Mem[0x4000], 0x80);
}

TEST(Inir, PortFollowsB) {
  // Each pass reads the port with B before its decrement, then writes at HL.
  Machine m;
  m.bus.Load(0, {0xED, 0xB2});
  m.bus.Ports[0x02C0] = 0xAA;
  m.bus.Ports[0x01C0] = 0xBB;
  m.Cpu.SetBC(0x02C0), m.Cpu.SetHL(0x4000);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 16}));
  EXPECT_EQ(m.bus.Log, (std::vector<Access>{Rd(0, 0xED), Rd(1, 0xB2), Inp(0x02C0, 0xAA), Wr(0x4000, 0xAA), Rd(0, 0xED),
                                            Rd(1, 0xB2), Inp(0x01C0, 0xBB), Wr(0x4001, 0xBB)}));
  EXPECT_EQ(m.Cpu.B, 0);
}

TEST(Inir, CountZeroMeans256) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB2});
  m.bus.Logging = false;
  m.Cpu.SetBC(0x0010), m.Cpu.SetHL(0x4000);
  const std::vector<int> costs = Passes(m, 0, 1000);
  EXPECT_EQ(costs.size(), 256u);
  EXPECT_EQ(Hex{m.Cpu.HL()}, Hex{0x4100});
  EXPECT_EQ(m.Cpu.B, 0);
}

TEST(Indr, Downwards) {
  Machine m;
  m.bus.Load(0, {0xED, 0xBA});
  m.bus.Ports[0x0210] = 0x01;
  m.bus.Ports[0x0110] = 0x02;
  m.Cpu.SetBC(0x0210), m.Cpu.SetHL(0x4001);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 16}));
  EXPECT_EQ(m.bus.Mem[0x4001], 0x01);
  EXPECT_EQ(m.bus.Mem[0x4000], 0x02);
  EXPECT_EQ(Hex{m.Cpu.HL()}, Hex{0x3FFF});
}

// INI/OUTI flags: S, bits 5 and 3 and Z from the decremented B, N from bit 7
// of the byte moved, C kept, H and P/V cleared.
const std::vector<Case> kIoFlags = {
    {.Name = "IniBitsFromB",
     .Code = {0xED, 0xA2},
     .Before = {.F = 0x15, .B = 0xA9, .C = 0x00, .H = 0x40, .L = 0x00},
     .After = {.F = 0xA9, .B = 0xA8, .L = 0x01},
     .Cycles = 16},
    {.Name = "OutiNegativeByte",
     .Code = {0xED, 0xA3},
     .Before = {.F = 0x00, .B = 0x02, .C = 0x10, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x80}},
     .After = {.F = 0x02, .B = 0x01, .L = 0x01},
     .Cycles = 16},
    {.Name = "OutdToZero",
     .Code = {0xED, 0xAB},
     .Before = {.F = 0x01, .B = 0x01, .C = 0x10, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x7F}},
     .After = {.F = 0x41, .B = 0x00, .H = 0x3F, .L = 0xFF},
     .Cycles = 16},
};

class BlockIo : public ::testing::TestWithParam<Case> {};
TEST_P(BlockIo, Flags) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, BlockIo, ::testing::ValuesIn(kIoFlags), CaseName());

TEST(Otir, PortUsesDecrementedB) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB3});
  m.bus.Load(0x4000, {0x11, 0x22});
  m.Cpu.SetBC(0x0210), m.Cpu.SetHL(0x4000);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 16}));
  EXPECT_EQ(m.bus.Log, (std::vector<Access>{Rd(0, 0xED), Rd(1, 0xB3), Rd(0x4000, 0x11), Outp(0x0110, 0x11), Rd(0, 0xED),
                                            Rd(1, 0xB3), Rd(0x4001, 0x22), Outp(0x0010, 0x22)}));
  ExpectRegs(m.Cpu, {.B = 0, .C = 0x10, .H = 0x40, .L = 0x02, .PC = 2});
  EXPECT_EQ(m.Cpu.F & 0x40, 0x40);
}

TEST(Otdr, Downwards) {
  Machine m;
  m.bus.Load(0, {0xED, 0xBB});
  m.bus.Load(0x4000, {0x11, 0x22});
  m.Cpu.SetBC(0x0210), m.Cpu.SetHL(0x4001);
  EXPECT_EQ(Passes(m, 0), (std::vector<int>{21, 16}));
  EXPECT_EQ(m.bus.Log[3], Outp(0x0110, 0x22));
  EXPECT_EQ(m.bus.Log[7], Outp(0x0010, 0x11));
}

TEST(Block, RefreshAdvancesTwicePerPass) {
  Machine m;
  m.bus.Load(0, {0xED, 0xB0});
  m.Cpu.SetHL(0x4000), m.Cpu.SetDE(0x5000), m.Cpu.SetBC(4);
  m.Cpu.R = 0x80;
  for (uint8_t want : {0x82, 0x84, 0x86, 0x88}) {
    m.Cpu.Step();
    EXPECT_EQ(Hex{m.Cpu.R}, Hex{want});
  }
  EXPECT_EQ(m.Cpu.PC, 2);
}

TEST(Block, PrefixIsNotRepeated) {
  // DD ED B0: the DD is paid once; later passes restart at the ED byte.
  Machine m;
  m.bus.Load(0, {0xDD, 0xED, 0xB0});
  m.Cpu.SetHL(0x4000), m.Cpu.SetDE(0x5000), m.Cpu.SetBC(2), m.Cpu.IX = 0x6000;
  m.Cpu.R = 0;
  EXPECT_EQ(m.Cpu.Step(), 25);
  EXPECT_EQ(m.Cpu.PC, 1);
  EXPECT_EQ(m.Cpu.R, 3);
  EXPECT_EQ(m.Cpu.Step(), 16);
  ExpectRegs(m.Cpu, {.D = 0x50, .E = 0x02, .H = 0x40, .L = 0x02, .IX = 0x6000, .PC = 3, .R = 5});
}

TEST(Block, InterruptBetweenPasses) {
  // The handler runs between two passes and returns onto the ED byte; the
  // copy then finishes as if nothing had happened.
  Machine m;
  m.bus.Load(0x0100, {0xED, 0xB0});
  m.bus.Load(0x0038, {0xFB, 0xC9});  // EI; RET
  m.bus.Load(0x4000, {1, 2, 3});
  m.Cpu.PC = 0x0100, m.Cpu.SP = 0x8000, m.Cpu.IM = 1;
  m.Cpu.IFF1 = m.Cpu.IFF2 = true;
  m.Cpu.SetHL(0x4000), m.Cpu.SetDE(0x5000), m.Cpu.SetBC(3);

  EXPECT_EQ(m.Cpu.Step(), 21);
  ASSERT_TRUE(m.Cpu.IRQ(0xFF));
  EXPECT_EQ(m.bus.Mem[0x7FFE], 0x00);
  EXPECT_EQ(m.bus.Mem[0x7FFF], 0x01) << "returns to the ED byte at 0x0100";
  m.Cpu.Step();  // EI
  m.Cpu.Step();  // RET
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0100});
  EXPECT_EQ(Passes(m, 0x0100), (std::vector<int>{21, 16}));
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0102});
  for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(m.bus.Mem[0x5000 + i], i + 1);
}

TEST(Block, NmiBetweenPasses) {
  Machine m;
  m.bus.Load(0x0100, {0xED, 0xB3});  // OTIR
  m.bus.Load(0x0066, {0xED, 0x45});  // RETN
  m.Cpu.PC = 0x0100, m.Cpu.SP = 0x8000;
  m.Cpu.SetBC(0x0310), m.Cpu.SetHL(0x4000);
  m.Cpu.Step();
  m.Cpu.NMI();
  m.Cpu.Step();
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0100});
  EXPECT_EQ(Passes(m, 0x0100), (std::vector<int>{21, 16}));
  EXPECT_EQ(m.Cpu.B, 0);
}

}  // namespace
}  // namespace z80test
