// Stepping rules: power-on state, the state as plain fields, the halted idle,
// prefix chains, the refresh register, and address wrap-around.
#include <gtest/gtest.h>

#include <type_traits>

#include "test_bus.h"

namespace z80test {
namespace {

TEST(Reset, PowerOnState) {
  Machine m;
  z80::CPU& cpu = m.Cpu;
  // Scribble over everything Reset must clear, including the EI delay.
  cpu.IFF1 = cpu.IFF2 = true;
  m.bus.Load(0, {0xFB});  // EI
  cpu.Step();
  cpu.B = cpu.C = cpu.D = cpu.E = cpu.H = cpu.L = 0x5A;
  cpu.A_ = cpu.F_ = cpu.B_ = cpu.C_ = cpu.D_ = cpu.E_ = cpu.H_ = cpu.L_ = 0x5A;
  cpu.IX = cpu.IY = cpu.PC = 0x5A5A;
  cpu.SP = 0x1234;
  cpu.A = cpu.F = 0x00;
  cpu.I = cpu.R = 0x5A;
  cpu.IM = 2;
  cpu.Halted = true;
  cpu.WZ = 0x5A5A;

  cpu.Reset();

  ExpectRegs(cpu, {.A = 0xFF,
                   .F = 0xFF,
                   .B = 0,
                   .C = 0,
                   .D = 0,
                   .E = 0,
                   .H = 0,
                   .L = 0,
                   .IX = 0,
                   .IY = 0,
                   .SP = 0xFFFF,
                   .PC = 0,
                   .I = 0,
                   .R = 0,
                   .IFF1 = false,
                   .IFF2 = false,
                   .IM = 0,
                   .Halted = false});
  for (uint8_t alt : {cpu.A_, cpu.F_, cpu.B_, cpu.C_, cpu.D_, cpu.E_, cpu.H_, cpu.L_}) EXPECT_EQ(alt, 0);
  EXPECT_EQ(cpu.Cycles, 0u);
  EXPECT_EQ(cpu.WZ, 0);
  EXPECT_FALSE(cpu.EIPending);
  EXPECT_EQ(cpu.bus, &m.bus) << "Reset keeps the bus";

  // The EI delay went with the reset: once enabled, the very next offer is taken.
  cpu.IFF1 = cpu.IFF2 = true;
  EXPECT_TRUE(cpu.IRQ(0xFF));
}

TEST(Reset, PairViews) {
  Machine m;
  m.Cpu.A = 0x12, m.Cpu.F = 0x34, m.Cpu.B = 0x56, m.Cpu.C = 0x78;
  m.Cpu.D = 0x9A, m.Cpu.E = 0xBC, m.Cpu.H = 0xDE, m.Cpu.L = 0xF0;
  EXPECT_EQ(Hex{m.Cpu.AF()}, Hex{0x1234});
  EXPECT_EQ(Hex{m.Cpu.BC()}, Hex{0x5678});
  EXPECT_EQ(Hex{m.Cpu.DE()}, Hex{0x9ABC});
  EXPECT_EQ(Hex{m.Cpu.HL()}, Hex{0xDEF0});
}

// Snapshots save and restore the public fields, so no state may hide in a
// private member: a class with private data is no aggregate.
static_assert(std::is_aggregate_v<z80::CPU>);

TEST(State, HiddenLatchAndEiDelayAreFields) {
  Machine m;
  m.bus.Load(0, {0xFB, 0x3A, 0xFF, 0x27, 0xCB, 0x46});  // EI; LD A,(27FFh); BIT 0,(HL)
  m.Cpu.Step();
  EXPECT_TRUE(m.Cpu.EIPending) << "EI";
  m.Cpu.Step();
  EXPECT_FALSE(m.Cpu.EIPending) << "the next Step";
  EXPECT_EQ(Hex{m.Cpu.WZ}, Hex{0x2800}) << "LD A,(nn) leaves nn+1";

  // Written from outside, as a restored snapshot writes them, they rule as if
  // the CPU had set them itself.
  m.Cpu.EIPending = true;
  EXPECT_FALSE(m.Cpu.IRQ(0xFF)) << "the EI delay holds the interrupt off";
  m.Cpu.WZ = 0x0800;
  m.bus.Mem[0x0000] = 0x01;  // bits 5 and 3 clear: only the latch can set them
  m.Cpu.Step();
  EXPECT_EQ(Hex{static_cast<unsigned>(m.Cpu.F & 0x28)}, Hex{0x08}) << "BIT n,(HL) shows the latch";
  EXPECT_FALSE(m.Cpu.EIPending);
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
}

TEST(State, EqualityCoversEveryFieldButTheBus) {
  using Change = void (*)(z80::CPU&);
  const std::pair<const char*, Change> changes[] = {
      {"A", [](z80::CPU& c) { c.A ^= 1; }},
      {"F", [](z80::CPU& c) { c.F ^= 1; }},
      {"B", [](z80::CPU& c) { c.B ^= 1; }},
      {"C", [](z80::CPU& c) { c.C ^= 1; }},
      {"D", [](z80::CPU& c) { c.D ^= 1; }},
      {"E", [](z80::CPU& c) { c.E ^= 1; }},
      {"H", [](z80::CPU& c) { c.H ^= 1; }},
      {"L", [](z80::CPU& c) { c.L ^= 1; }},
      {"A'", [](z80::CPU& c) { c.A_ ^= 1; }},
      {"F'", [](z80::CPU& c) { c.F_ ^= 1; }},
      {"B'", [](z80::CPU& c) { c.B_ ^= 1; }},
      {"C'", [](z80::CPU& c) { c.C_ ^= 1; }},
      {"D'", [](z80::CPU& c) { c.D_ ^= 1; }},
      {"E'", [](z80::CPU& c) { c.E_ ^= 1; }},
      {"H'", [](z80::CPU& c) { c.H_ ^= 1; }},
      {"L'", [](z80::CPU& c) { c.L_ ^= 1; }},
      {"IX", [](z80::CPU& c) { c.IX ^= 0x100; }},
      {"IY", [](z80::CPU& c) { c.IY ^= 0x100; }},
      {"SP", [](z80::CPU& c) { c.SP ^= 0x100; }},
      {"PC", [](z80::CPU& c) { c.PC ^= 0x100; }},
      {"I", [](z80::CPU& c) { c.I ^= 1; }},
      {"R", [](z80::CPU& c) { c.R ^= 1; }},
      {"IFF1", [](z80::CPU& c) { c.IFF1 = !c.IFF1; }},
      {"IFF2", [](z80::CPU& c) { c.IFF2 = !c.IFF2; }},
      {"IM", [](z80::CPU& c) { c.IM ^= 1; }},
      {"Halted", [](z80::CPU& c) { c.Halted = !c.Halted; }},
      {"WZ", [](z80::CPU& c) { c.WZ ^= 0x100; }},
      {"EIPending", [](z80::CPU& c) { c.EIPending = !c.EIPending; }},
      {"Cycles", [](z80::CPU& c) { c.Cycles += 1; }},
  };
  Machine m;
  for (const auto& [name, change] : changes) {
    z80::CPU other = m.Cpu;
    EXPECT_TRUE(other == m.Cpu) << name;
    change(other);
    EXPECT_FALSE(other == m.Cpu) << name;
  }
  TestBus elsewhere;
  z80::CPU rewired = m.Cpu;
  rewired.bus = &elsewhere;
  EXPECT_TRUE(rewired == m.Cpu) << "the bus is wiring, not state";
}

TEST(Halted, StepIdlesWithoutTouchingTheBus) {
  Machine m;
  m.Cpu.PC = 0x1000;
  m.Cpu.Halted = true;
  m.Cpu.R = 0xFF;
  for (uint8_t want : {0x80, 0x81}) {
    EXPECT_EQ(m.Cpu.Step(), 4);
    EXPECT_EQ(Hex{m.Cpu.R}, Hex{want}) << "one refresh step per idle, bit 7 kept";
  }
  EXPECT_EQ(m.Cpu.Cycles, 8u);
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x1000});
  EXPECT_TRUE(m.Cpu.Halted);
  EXPECT_TRUE(m.bus.Log.empty());
}

TEST(Halted, HaltStaysOnItsOpcode) {
  for (auto code : {std::vector<uint8_t>{0x76}, std::vector<uint8_t>{0xDD, 0x76}, std::vector<uint8_t>{0xFD, 0x76}}) {
    Machine m;
    m.bus.Load(0x0100, code);
    m.Cpu.PC = 0x0100;
    const int cycles = m.Cpu.Step();
    EXPECT_EQ(cycles, 4 * static_cast<int>(code.size()));
    EXPECT_TRUE(m.Cpu.Halted);
    EXPECT_EQ(Hex{m.Cpu.PC}, Hex{static_cast<unsigned>(0x0100 + code.size() - 1)})
        << "PC on the 0x76 byte, after any prefix";
  }
}

// Prefix chains: every DD/FD costs 4 cycles and one refresh step, the last one
// picks the index register, and ED drops it.
const std::vector<Case> kPrefixCases = {
    {.Name = "LastOfDdFdDdWins",
     .Code = {0xDD, 0xFD, 0xDD, 0x21, 0x34, 0x12},
     .Before = {.H = 0, .L = 0, .IY = 0, .R = 0x10},
     .After = {.H = 0, .L = 0, .IX = 0x1234, .IY = 0, .PC = 6, .R = 0x14},
     .Cycles = 22},
    {.Name = "LastOfFdDdFdWins",
     .Code = {0xFD, 0xDD, 0xFD, 0x21, 0x34, 0x12},
     .Before = {.IX = 0, .R = 0x10},
     .After = {.IX = 0, .IY = 0x1234, .PC = 6, .R = 0x14},
     .Cycles = 22},
    {.Name = "DdBeforeNop", .Code = {0xDD, 0x00}, .Before = {.R = 0}, .After = {.PC = 2, .R = 2}, .Cycles = 8},
    {.Name = "DdDdBeforeNop", .Code = {0xDD, 0xDD, 0x00}, .Before = {.R = 0}, .After = {.PC = 3, .R = 3}, .Cycles = 12},
    {.Name = "DdBeforeNeg",
     .Code = {0xDD, 0xED, 0x44},
     .Before = {.A = 0x01, .R = 0},
     .After = {.A = 0xFF, .PC = 3, .R = 3},
     .Cycles = 12},
    // ED works on HL even after DD: this is ADC HL,HL, not ADC IX,IX.
    {.Name = "DdBeforeAdcHlHl",
     .Code = {0xDD, 0xED, 0x6A},
     .Before = {.F = 0, .H = 0x10, .L = 0x00, .IX = 0x2000},
     .After = {.H = 0x20, .L = 0x00, .IX = 0x2000, .PC = 3},
     .Cycles = 19},
    {.Name = "DdBeforeIncB",
     .Code = {0xDD, 0x04},
     .Before = {.B = 1, .IX = 0x1234},
     .After = {.B = 2, .IX = 0x1234, .PC = 2},
     .Cycles = 8},
    // The last prefix decides, also in front of CB: this is RLC (IX+5).
    {.Name = "FdDdBeforeIndexedCb",
     .Code = {0xFD, 0xDD, 0xCB, 0x05, 0x06},
     .Before = {.IX = 0x4000, .IY = 0x5000, .R = 0},
     .Mem = {{0x4005, 0x80}, {0x5005, 0x80}},
     .After = {.PC = 5, .R = 3},
     .MemAfter = {{0x4005, 0x01}, {0x5005, 0x80}},
     .Cycles = 31},
};

class Prefix : public ::testing::TestWithParam<Case> {};
TEST_P(Prefix, Chain) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Prefix, ::testing::ValuesIn(kPrefixCases), CaseName());

// The refresh register: opcode fetches advance its low 7 bits, bit 7 stays.
const std::vector<Case> kRefreshCases = {
    {.Name = "WrapsLowSevenBits", .Code = {0x00}, .Before = {.R = 0x7F}, .After = {.R = 0x00}},
    {.Name = "KeepsBitSeven", .Code = {0x00}, .Before = {.R = 0xFF}, .After = {.R = 0x80}},
    {.Name = "OperandsDoNotCount", .Code = {0x01, 0x34, 0x12}, .Before = {.R = 0x20}, .After = {.R = 0x21}},
    {.Name = "Cb", .Code = {0xCB, 0x00}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    {.Name = "Ed", .Code = {0xED, 0x44}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    {.Name = "UndefinedEd", .Code = {0xED, 0x00}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    {.Name = "Dd", .Code = {0xDD, 0x21, 0x00, 0x00}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    {.Name = "DdWithDisplacement", .Code = {0xDD, 0x7E, 0x05}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    // The opcode after the displacement of an indexed CB is read as an operand.
    {.Name = "IndexedCb", .Code = {0xDD, 0xCB, 0x05, 0x06}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    {.Name = "FdIndexedCb", .Code = {0xFD, 0xCB, 0x05, 0x46}, .Before = {.R = 0x20}, .After = {.R = 0x22}},
    {.Name = "FdDd", .Code = {0xFD, 0xDD, 0x00}, .Before = {.R = 0x20}, .After = {.R = 0x23}},
    // LD R,A writes all eight bits after its own two fetches.
    {.Name = "LdRA", .Code = {0xED, 0x4F}, .Before = {.A = 0x80, .R = 0x05}, .After = {.R = 0x80}},
    {.Name = "LdRAThenFetches",
     .Code = {0xED, 0x4F, 0x00, 0x00},
     .Before = {.A = 0xFE, .R = 0x05},
     .After = {.R = 0x80},
     .Steps = 3},
    // LD A,R sees R after both of its fetches.
    {.Name = "LdAR", .Code = {0xED, 0x5F}, .Before = {.R = 0x10}, .After = {.A = 0x12, .R = 0x12}},
    {.Name = "LdARKeepsBitSeven", .Code = {0xED, 0x5F}, .Before = {.R = 0xFF}, .After = {.A = 0x81, .R = 0x81}},
};

class Refresh : public ::testing::TestWithParam<Case> {};
TEST_P(Refresh, Rule) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Refresh, ::testing::ValuesIn(kRefreshCases), CaseName());

TEST(Wrap, OpcodeFetchAtTopOfMemory) {
  Machine m;
  m.Cpu.PC = 0xFFFF;
  m.bus.Mem[0xFFFF] = 0x00;  // NOP
  EXPECT_EQ(m.Cpu.Step(), 4);
  EXPECT_EQ(m.bus.Log, (std::vector<Access>{Rd(0xFFFF, 0x00)}));
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0000});
}

TEST(Wrap, OperandsRunOverTheTop) {
  Machine m;
  m.Cpu.PC = 0xFFFE;
  m.bus.Load(0xFFFE, {0x01, 0x34});  // LD BC,nn with nn split over the wrap
  m.bus.Mem[0x0000] = 0x12;
  EXPECT_EQ(m.Cpu.Step(), 10);
  EXPECT_EQ(Hex{m.Cpu.BC()}, Hex{0x1234});
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0001});
}

TEST(Wrap, PushBelowZero) {
  Machine m;
  m.bus.Load(0, {0xC5});  // PUSH BC
  m.Cpu.SP = 0x0000;
  m.Cpu.B = 0x12, m.Cpu.C = 0x34;
  m.Cpu.Step();
  EXPECT_EQ(m.bus.Log, (std::vector<Access>{Rd(0x0000, 0xC5), Wr(0xFFFF, 0x12), Wr(0xFFFE, 0x34)}));
  EXPECT_EQ(Hex{m.Cpu.SP}, Hex{0xFFFE});
}

TEST(Wrap, IndexPlusDisplacement) {
  const std::vector<Case> cases = {
      {.Name = "NegativeBelowZero",
       .Code = {0xDD, 0x7E, 0xFF},  // LD A,(IX-1)
       .Before = {.IX = 0x0000},
       .Mem = {{0xFFFF, 0x5A}},
       .After = {.A = 0x5A}},
      {.Name = "PositiveAboveTop",
       .Code = {0xFD, 0x7E, 0x7F},  // LD A,(IY+127)
       .Before = {.IY = 0xFFF1},
       .Mem = {{0x0070, 0xA5}},
       .After = {.A = 0xA5}},
      {.Name = "MostNegative",
       .Code = {0xDD, 0x7E, 0x80},  // LD A,(IX-128)
       .Before = {.IX = 0x4080},
       .Mem = {{0x4000, 0x3C}},
       .After = {.A = 0x3C}},
  };
  for (const Case& c : cases) Check(c);
}

// Relative jumps and DJNZ: offsets are taken from the address after the operand.
const std::vector<Case> kFlowCases = {
    {.Name = "JrToItself", .Code = {0x18, 0xFE}, .After = {.PC = 0}, .Cycles = 12},
    {.Name = "JrBackwardsOverTheBottom", .Code = {0x18, 0xF0}, .After = {.PC = 0xFFF2}, .Cycles = 12},
    {.Name = "DjnzTaken", .Code = {0x10, 0x10}, .Before = {.B = 2}, .After = {.B = 1, .PC = 0x12}, .Cycles = 13},
    {.Name = "DjnzFallsThrough", .Code = {0x10, 0xFE}, .Before = {.B = 1}, .After = {.B = 0, .PC = 2}, .Cycles = 8},
    {.Name = "DjnzFromZero", .Code = {0x10, 0xFE}, .Before = {.B = 0}, .After = {.B = 0xFF, .PC = 0}, .Cycles = 13},
    {.Name = "JrNzTaken", .Code = {0x20, 0x02}, .Before = {.F = 0x00}, .After = {.PC = 4}, .Cycles = 12},
    {.Name = "JrNzNotTaken", .Code = {0x20, 0x02}, .Before = {.F = 0x40}, .After = {.PC = 2}, .Cycles = 7},
    {.Name = "JrCTaken", .Code = {0x38, 0x02}, .Before = {.F = 0x01}, .After = {.PC = 4}, .Cycles = 12},
    {.Name = "JrNcNotTaken", .Code = {0x30, 0x02}, .Before = {.F = 0x01}, .After = {.PC = 2}, .Cycles = 7},
};

class Flow : public ::testing::TestWithParam<Case> {};
TEST_P(Flow, Relative) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Flow, ::testing::ValuesIn(kFlowCases), CaseName());

TEST(Flow, DjnzFromZeroLoops256Times) {
  Machine m;
  m.bus.Load(0, {0x10, 0xFE});  // DJNZ to itself
  m.Cpu.B = 0;
  int steps = 0;
  uint64_t cycles = 0;
  while (m.Cpu.PC == 0 && steps < 1000) {
    cycles += m.Cpu.Step();
    ++steps;
  }
  EXPECT_EQ(steps, 256);
  EXPECT_EQ(cycles, 255u * 13 + 8);
  EXPECT_EQ(m.Cpu.B, 0);
}

// Conditions on each flag, through JP cc (which costs 10 either way).
TEST(Flow, Conditions) {
  struct Row {
    uint8_t Op, Flags;
    bool Taken;
  };
  const Row rows[] = {
      {0xC2, 0x00, true}, {0xC2, 0x40, false},  // NZ
      {0xCA, 0x40, true}, {0xCA, 0xBF, false},  // Z
      {0xD2, 0xFE, true}, {0xD2, 0x01, false},  // NC
      {0xDA, 0x01, true}, {0xDA, 0xFE, false},  // C
      {0xE2, 0xFB, true}, {0xE2, 0x04, false},  // PO
      {0xEA, 0x04, true}, {0xEA, 0xFB, false},  // PE
      {0xF2, 0x7F, true}, {0xF2, 0x80, false},  // P
      {0xFA, 0x80, true}, {0xFA, 0x7F, false},  // M
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "opcode " << Hex{r.Op} << " F " << Hex{r.Flags});
    Check({.Code = {r.Op, 0x34, 0x12},
           .Before = {.F = r.Flags},
           .After = {.F = r.Flags, .PC = static_cast<uint16_t>(r.Taken ? 0x1234 : 3)},
           .Cycles = 10});
  }
}

}  // namespace
}  // namespace z80test
