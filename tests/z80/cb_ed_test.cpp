// CB and ED instructions: the corner cases of the shifts and bit tests, the
// 16-bit carry arithmetic, the I and R transfers, nibble rotates, I/O through
// (C), interrupt modes and the ED opcodes that do nothing.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

// Runs single Z80 instructions from a chosen state and compares registers, flags, memory, bus
// traffic and cycle counts with fixed expectations. The two tables hold one scenario per row and
// reach Check through parameterised suites. The plain tests after them loop over opcodes whose
// expectations follow a pattern, or look at the bus log directly. Expected F values are whole
// bytes, bits 5 and 3 included: in BitMemoryBitsFromAddressLatch, 0x7C is Z (0x40), H (0x10) and
// P/V (0x04), plus 0x28 from the latch's high byte.
const std::vector<Case> kCb = {
    {.Name = "RlcMemory",
     .Code = {0xCB, 0x06},
     .Before = {.F = 0x00, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x80}},
     .After = {.F = 0x01},
     .MemAfter = {{0x4000, 0x01}},
     .Cycles = 15},
    {.Name = "SllShiftsInOne",
     .Code = {0xCB, 0x30},
     .Before = {.F = 0x00, .B = 0x80},
     .After = {.F = 0x01, .B = 0x01},
     .Cycles = 8},
    {.Name = "SraKeepsSign", .Code = {0xCB, 0x2F}, .Before = {.A = 0x81, .F = 0x00}, .After = {.A = 0xC0, .F = 0x85}},
    {.Name = "SrlToZero", .Code = {0xCB, 0x38}, .Before = {.F = 0x00, .B = 0x01}, .After = {.F = 0x45, .B = 0x00}},
    // Unlike RLA, the CB form takes S, Z and P/V from the result.
    {.Name = "RlCarryIn", .Code = {0xCB, 0x17}, .Before = {.A = 0x80, .F = 0x01}, .After = {.A = 0x01, .F = 0x01}},
    {.Name = "RrSetsSign", .Code = {0xCB, 0x1A}, .Before = {.F = 0x01, .D = 0x00}, .After = {.F = 0x80, .D = 0x80}},
    {.Name = "RrcBits", .Code = {0xCB, 0x0B}, .Before = {.F = 0xFF, .E = 0x51}, .After = {.F = 0xA9, .E = 0xA8}},
    {.Name = "Bit7Set", .Code = {0xCB, 0x7F}, .Before = {.A = 0x80, .F = 0x00}, .After = {.A = 0x80, .F = 0x90}},
    {.Name = "Bit7Clear", .Code = {0xCB, 0x7F}, .Before = {.A = 0x00, .F = 0x01}, .After = {.F = 0x55}},
    {.Name = "BitBitsFromRegister", .Code = {0xCB, 0x40}, .Before = {.F = 0x00, .B = 0x28}, .After = {.F = 0x7C}},
    // BIT n,(HL) shows the high byte of the CPU's hidden address latch in
    // bits 5 and 3, not the byte it tests: LD A,(0x27FF) leaves 0x2800 there.
    {.Name = "BitMemoryBitsFromAddressLatch",
     .Code = {0x3A, 0xFF, 0x27, 0xCB, 0x5E},  // LD A,(0x27FF); BIT 3,(HL)
     .Before = {.F = 0x00, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x00}},
     .After = {.A = 0x00, .F = 0x7C},
     .MemAfter = {{0x4000, 0x00}},
     .Cycles = 13 + 12,
     .Steps = 2},
    {.Name = "ResRegister", .Code = {0xCB, 0xB9}, .Before = {.F = 0xD7, .C = 0xFF}, .After = {.F = 0xD7, .C = 0x7F}},
    {.Name = "SetMemory",
     .Code = {0xCB, 0xDE},  // SET 3,(HL)
     .Before = {.F = 0x00, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x00}},
     .After = {.F = 0x00},
     .MemAfter = {{0x4000, 0x08}},
     .Cycles = 15},
};

// TEST_P needs a fixture type that carries the parameter; there is no shared setup, so the body
// stays empty.
class Cb : public ::testing::TestWithParam<Case> {};
TEST_P(Cb, Op) { Check(GetParam()); }
// GoogleTest requires the names the last argument generates to be unique within the suite and made
// of letters, digits and underscores, which limits how a new row can be named.
INSTANTIATE_TEST_SUITE_P(Z80, Cb, ::testing::ValuesIn(kCb), CaseName());

// Operands are picked so that a near-miss rule gives another F. LdAIWithoutIff2 loads 0x81, whose
// parity is even, yet expects P/V clear because that flag copies IFF2 here. SbcHlOverflow computes
// 0x8000 - 1 = 0x7FFF: H, P/V and N give 0x16, and bits 5 and 3 of the high byte 0x7F add 0x28,
// making 0x3E.
const std::vector<Case> kEd = {
    {.Name = "NegMostNegative", .Code = {0xED, 0x44}, .Before = {.A = 0x80, .F = 0}, .After = {.A = 0x80, .F = 0x87}},
    {.Name = "NegZero", .Code = {0xED, 0x44}, .Before = {.A = 0x00, .F = 0xFF}, .After = {.A = 0x00, .F = 0x42}},
    {.Name = "NegOne", .Code = {0xED, 0x44}, .Before = {.A = 0x01, .F = 0}, .After = {.A = 0xFF, .F = 0xBB}},
    {.Name = "NegMirror7C",
     .Code = {0xED, 0x7C},
     .Before = {.A = 0x80, .F = 0},
     .After = {.A = 0x80, .F = 0x87},
     .Cycles = 8},
    {.Name = "AdcHlOverflow",
     .Code = {0xED, 0x5A},
     .Before = {.F = 0x01, .D = 0x00, .E = 0x00, .H = 0x7F, .L = 0xFF},
     .After = {.F = 0x94, .H = 0x80, .L = 0x00}},
    {.Name = "AdcHlCarryToZero",
     .Code = {0xED, 0x4A},
     .Before = {.F = 0x01, .B = 0x00, .C = 0x00, .H = 0xFF, .L = 0xFF},
     .After = {.F = 0x51, .H = 0x00, .L = 0x00}},
    {.Name = "SbcHlHl",
     .Code = {0xED, 0x62},
     .Before = {.F = 0x00, .H = 0x12, .L = 0x34},
     .After = {.F = 0x42, .H = 0x00, .L = 0x00}},
    // Operand 0xFFFF plus the borrow is 0x10000: it must not wrap to 0.
    {.Name = "SbcHlBorrowWrapsOperand",
     .Code = {0xED, 0x52},
     .Before = {.F = 0x01, .D = 0xFF, .E = 0xFF, .H = 0x00, .L = 0x00},
     .After = {.F = 0x53, .H = 0x00, .L = 0x00}},
    {.Name = "SbcHlOverflow",
     .Code = {0xED, 0x72},  // SBC HL,SP
     .Before = {.F = 0x00, .H = 0x80, .L = 0x00, .SP = 0x0001},
     .After = {.F = 0x3E, .H = 0x7F, .L = 0xFF}},
    {.Name = "LdAIWithIff2",
     .Code = {0xED, 0x57},
     .Before = {.A = 0xFF, .F = 0x01, .I = 0x00, .IFF2 = true},
     .After = {.A = 0x00, .F = 0x45}},
    {.Name = "LdAIWithoutIff2",
     .Code = {0xED, 0x57},
     .Before = {.A = 0x00, .F = 0x00, .I = 0x81, .IFF2 = false},
     .After = {.A = 0x81, .F = 0x80}},
    {.Name = "LdIA", .Code = {0xED, 0x47}, .Before = {.A = 0x9C, .F = 0x00, .I = 0}, .After = {.F = 0x00, .I = 0x9C}},
    {.Name = "Rrd",
     .Code = {0xED, 0x67},
     .Before = {.A = 0x12, .F = 0x01, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x34}},
     .After = {.A = 0x14, .F = 0x05},
     .MemAfter = {{0x4000, 0x23}}},
    {.Name = "Rld",
     .Code = {0xED, 0x6F},
     .Before = {.A = 0x12, .F = 0x00, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x34}},
     .After = {.A = 0x13, .F = 0x00},
     .MemAfter = {{0x4000, 0x42}}},
    {.Name = "InAFromC",
     .Code = {0xED, 0x78},
     .Before = {.A = 0x55, .F = 0xFF, .B = 0x12, .C = 0x34},
     .After = {.A = 0x00, .F = 0x45, .B = 0x12, .C = 0x34}},
    {.Name = "LdNnDe",
     .Code = {0xED, 0x53, 0x00, 0x40},
     .Before = {.D = 0x12, .E = 0x34},
     .MemAfter = {{0x4000, 0x34}, {0x4001, 0x12}}},
    {.Name = "LdSpFromNn",
     .Code = {0xED, 0x7B, 0xFF, 0xFF},
     .Mem = {{0xFFFF, 0x34}},
     .After = {.SP = 0xED34}},  // the high byte wraps round to the ED at 0x0000
    {.Name = "LdHlFromNnViaEd",
     .Code = {0xED, 0x6B, 0x00, 0x40},
     .Before = {.IX = 0},
     .Mem = {{0x4000, 0x34}, {0x4001, 0x12}},
     .After = {.H = 0x12, .L = 0x34, .IX = 0},
     .Cycles = 20},
};

class Ed : public ::testing::TestWithParam<Case> {};
TEST_P(Ed, Op) { Check(GetParam()); }
// These run as Z80/Ed.Op/..., while the plain tests below run as Ed.*, so a filter of Ed.* alone
// leaves the table out.
INSTANTIATE_TEST_SUITE_P(Z80, Ed, ::testing::ValuesIn(kEd), CaseName());

TEST(Ed, InFlagsOnly) {
  // ED 70 reads the port for its flags and stores the byte nowhere.
  Machine m;
  m.bus.Load(0, {0xED, 0x70});
  // The port address is the whole of BC, not just C. The byte 0xA8 has S and bits 5 and 3 set and
  // an odd number of ones, so P/V must end clear.
  m.bus.Ports[0x1234] = 0xA8;
  m.Cpu.F = 0x01;
  m.Cpu.B = 0x12, m.Cpu.C = 0x34;
  // A filler that differs from the port byte, so a stray store into one of these registers would
  // show.
  m.Cpu.D = m.Cpu.E = m.Cpu.H = m.Cpu.L = 0x55;
  m.Cpu.A = 0x55;
  EXPECT_EQ(m.Cpu.Step(), 12);
  // F is the port byte's 0xA8 plus the carry that was set beforehand: 0xA9.
  ExpectRegs(m.Cpu, {.A = 0x55, .F = 0xA9, .B = 0x12, .C = 0x34, .D = 0x55, .E = 0x55, .H = 0x55, .L = 0x55});
  // Comparing the full log also rules out a memory write, which matters because field 6 means (HL)
  // in many other instructions.
  EXPECT_EQ(m.bus.Log, (std::vector<Access>{Rd(0, 0xED), Rd(1, 0x70), Inp(0x1234, 0xA8)}));
}

TEST(Ed, InRegisterKeepsOnlyCarry) {
  // IN r,(C) for every register field but 6.
  const char* names = "BCDEHL?A";
  for (uint8_t y = 0; y < 8; ++y) {
    // Field 6 names no register; its entry in regs below is null and must not be dereferenced.
    if (y == 6) continue;
    SCOPED_TRACE(testing::Message() << "IN " << names[y] << ",(C)");
    Machine m;
    // The shift binds tighter than the OR: y = 7 gives 0x40 | 0x38 = 0x78, IN A,(C).
    m.bus.Load(0, {0xED, static_cast<uint8_t>(0x40 | y << 3)});
    // B and C are nonzero, so when they are the destination, a zero afterwards proves the load.
    // The port address must be taken from BC before that load changes it.
    m.Cpu.B = 0x01, m.Cpu.C = 0x02;
    m.bus.Ports[0x0102] = 0x00;
    m.Cpu.F = 0xFE;  // no carry: H and N must be cleared, Z set from the zero byte
    m.Cpu.Step();
    // Z (0x40) and even parity (0x04) of the zero byte; S, bits 5 and 3, H and N all drop out of
    // the earlier 0xFE.
    EXPECT_EQ(Hex{m.Cpu.F}, Hex{0x44});
    // Listed in the order of the opcode's register field, so y indexes it directly.
    uint8_t* regs[] = {&m.Cpu.B, &m.Cpu.C, &m.Cpu.D, &m.Cpu.E, &m.Cpu.H, &m.Cpu.L, nullptr, &m.Cpu.A};
    EXPECT_EQ(*regs[y], 0x00);
  }
}

TEST(Ed, OutRegisterAndZero) {
  struct Row {
    uint8_t Op, Value;
  };
  // B=0x12 C=0x34 D=0x56 E=0x78 H=0x9A L=0xBC A=0xDE; field 6 sends 0.
  const Row rows[] = {{0x41, 0x12}, {0x49, 0x34}, {0x51, 0x56}, {0x59, 0x78},
                      {0x61, 0x9A}, {0x69, 0xBC}, {0x71, 0x00}, {0x79, 0xDE}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "ED " << Hex{r.Op});
    Machine m;
    m.bus.Load(0, {0xED, r.Op});
    // Values differ between registers, so sending the wrong one is caught. B and C are both port
    // address and possible data: ED 41 sends 0x12 to port 0x1234.
    m.Cpu.B = 0x12, m.Cpu.C = 0x34, m.Cpu.D = 0x56, m.Cpu.E = 0x78;
    m.Cpu.H = 0x9A, m.Cpu.L = 0xBC, m.Cpu.A = 0xDE, m.Cpu.F = 0xA5;
    EXPECT_EQ(m.Cpu.Step(), 12);
    // The port write must be the last bus access, after the two opcode fetches.
    EXPECT_EQ(m.bus.Log.back(), Outp(0x1234, r.Value));
    EXPECT_EQ(Hex{m.Cpu.F}, Hex{0xA5});
  }
}

TEST(Ed, InterruptModes) {
  struct Row {
    uint8_t Op, Mode;
  };
  // Bit 5 of the opcode makes no difference: 0x56 and 0x76 both select mode 1.
  const Row rows[] = {{0x46, 0}, {0x4E, 0}, {0x66, 0}, {0x6E, 0}, {0x56, 1}, {0x76, 1}, {0x5E, 2}, {0x7E, 2}};
  for (const Row& r : rows) {
    // Starting from all three modes catches an opcode that leaves IM alone; from mode 0 only, a
    // dead ED 46 would still pass.
    for (uint8_t from : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "ED " << Hex{r.Op} << " from IM " << int(from));
      Check({.Code = {0xED, r.Op}, .Before = {.IM = from}, .After = {.PC = 2, .IM = r.Mode}, .Cycles = 8});
    }
  }
}

// Undefined ED opcodes are 8-cycle no-operations: two fetches, two refresh
// steps, and nothing else.
TEST(Ed, UndefinedOpcodesDoNothing) {
  // Samples the gaps around the defined opcodes, including 0xA4 and 0xA7 beside the block
  // instructions. 0xCB, 0xDD and 0xED are here because after ED they must not act as prefixes.
  for (uint8_t op : {0x00, 0x3F, 0x77, 0x7F, 0x80, 0x9B, 0xA4, 0xA7, 0xBC, 0xC0, 0xC9, 0xCB, 0xDD, 0xED, 0xFF}) {
    SCOPED_TRACE(testing::Message() << "ED " << Hex{op});
    Machine m;
    m.bus.Load(0x0100, {0xED, op});
    z80::CPU& cpu = m.Cpu;
    cpu.PC = 0x0100;
    // Distinct values make a swap or copy between registers visible, not just an overwrite.
    cpu.A = 0x01, cpu.F = 0x02, cpu.B = 0x03, cpu.C = 0x04, cpu.D = 0x05, cpu.E = 0x06, cpu.H = 0x07, cpu.L = 0x08;
    cpu.IX = 0x1111, cpu.IY = 0x2222, cpu.SP = 0x3333, cpu.I = 0x44, cpu.R = 0x10, cpu.IM = 1;
    // The two flip-flops differ so that copying IFF2 into IFF1, as RETN does, would be noticed.
    cpu.IFF1 = true, cpu.IFF2 = false;
    EXPECT_EQ(cpu.Step(), 8);
    // Only PC and R move: two bytes take PC to 0x0102, and two opcode fetches take R from 0x10 to
    // 0x12.
    ExpectRegs(cpu, {.A = 0x01,
                     .F = 0x02,
                     .B = 0x03,
                     .C = 0x04,
                     .D = 0x05,
                     .E = 0x06,
                     .H = 0x07,
                     .L = 0x08,
                     .IX = 0x1111,
                     .IY = 0x2222,
                     .SP = 0x3333,
                     .PC = 0x0102,
                     .I = 0x44,
                     .R = 0x12,
                     .IFF1 = true,
                     .IFF2 = false,
                     .IM = 1,
                     .Halted = false});
    // An exact match means no operand byte is read after the opcode, whatever its value.
    EXPECT_EQ(m.bus.Log, (std::vector<Access>{Rd(0x0100, 0xED), Rd(0x0101, op)}));
  }
}

}  // namespace
}  // namespace z80test
