// Flag results at the corners of the accumulator and 16-bit arithmetic: carries
// and half carries out of the top, borrows that wrap the operand, the
// undocumented bits 5 and 3, and which flags an instruction must leave alone.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

const std::vector<Case> kAlu = {
    {.Name = "AddOverflow", .Code = {0x80}, .Before = {.A = 0x7F, .F = 0, .B = 0x01}, .After = {.A = 0x80, .F = 0x94}},
    {.Name = "AddCarryToZero", .Code = {0xC6, 0x01}, .Before = {.A = 0xFF, .F = 0}, .After = {.A = 0x00, .F = 0x51}},
    // The carry in alone makes the half carry and the full carry.
    {.Name = "AdcCarryIn",
     .Code = {0x88},
     .Before = {.A = 0xFF, .F = 0x01, .B = 0x00},
     .After = {.A = 0x00, .F = 0x51}},
    {.Name = "SubBelowZero", .Code = {0x90}, .Before = {.A = 0x00, .F = 0, .B = 0x01}, .After = {.A = 0xFF, .F = 0xBB}},
    {.Name = "SubOverflow", .Code = {0xD6, 0x01}, .Before = {.A = 0x80, .F = 0}, .After = {.A = 0x7F, .F = 0x3E}},
    // Operand 0xFF plus the borrow is 0x100: the subtraction must not wrap it to 0.
    {.Name = "SbcBorrowWrapsOperand",
     .Code = {0x98},
     .Before = {.A = 0x00, .F = 0x01, .B = 0xFF},
     .After = {.A = 0x00, .F = 0x53}},
    {.Name = "SbcSelfWithBorrow", .Code = {0x9F}, .Before = {.A = 0x42, .F = 0x01}, .After = {.A = 0xFF, .F = 0xBB}},
    // CP takes bits 5 and 3 from the operand, not from the difference (0xD8).
    {.Name = "CpBitsFromOperand", .Code = {0xFE, 0x28}, .Before = {.A = 0x00, .F = 0}, .After = {.A = 0x00, .F = 0xBB}},
    {.Name = "CpEqual", .Code = {0xB8}, .Before = {.A = 0x5A, .F = 0, .B = 0x5A}, .After = {.A = 0x5A, .F = 0x4A}},
    {.Name = "AndSetsHalfCarry",
     .Code = {0xA0},
     .Before = {.A = 0xFF, .F = 0x01, .B = 0x0F},
     .After = {.A = 0x0F, .F = 0x1C}},
    {.Name = "XorSelf", .Code = {0xAF}, .Before = {.A = 0x5A, .F = 0xFF}, .After = {.A = 0x00, .F = 0x44}},
    {.Name = "OrOddParity", .Code = {0xF6, 0x03}, .Before = {.A = 0x80, .F = 0xFF}, .After = {.A = 0x83, .F = 0x80}},
    {.Name = "IncWrapKeepsCarry", .Code = {0x3C}, .Before = {.A = 0xFF, .F = 0x01}, .After = {.A = 0x00, .F = 0x51}},
    {.Name = "IncOverflow", .Code = {0x04}, .Before = {.F = 0x00, .B = 0x7F}, .After = {.F = 0x94, .B = 0x80}},
    {.Name = "DecOverflow", .Code = {0x3D}, .Before = {.A = 0x80, .F = 0}, .After = {.A = 0x7F, .F = 0x3E}},
    {.Name = "DecToZeroKeepsCarry", .Code = {0x0D}, .Before = {.F = 0x01, .C = 0x01}, .After = {.F = 0x43, .C = 0x00}},
    {.Name = "IncMemory",
     .Code = {0x34},
     .Before = {.F = 0x01, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x7F}},
     .After = {.F = 0x95},
     .MemAfter = {{0x4000, 0x80}}},
    {.Name = "DecMemory",
     .Code = {0x35},
     .Before = {.F = 0x00, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x00}},
     .After = {.F = 0xBA},
     .MemAfter = {{0x4000, 0xFF}}},
    // DAA after ADD 0x15 + 0x27 and after SUB 0x10 - 0x01.
    {.Name = "DaaAfterAdd",
     .Code = {0xC6, 0x27, 0x27},
     .Before = {.A = 0x15, .F = 0},
     .After = {.A = 0x42, .F = 0x14},
     .Steps = 2},
    {.Name = "DaaAfterSub",
     .Code = {0xD6, 0x01, 0x27},
     .Before = {.A = 0x10, .F = 0},
     .After = {.A = 0x09, .F = 0x0E},
     .Steps = 2},
    {.Name = "DaaCarryOut",
     .Code = {0xC6, 0x01, 0x27},
     .Before = {.A = 0x99, .F = 0},
     .After = {.A = 0x00, .F = 0x55},
     .Steps = 2},
    {.Name = "CcfFromCarry", .Code = {0x3F}, .Before = {.A = 0x00, .F = 0xC5}, .After = {.F = 0xD4}},
    {.Name = "CcfFromNoCarry", .Code = {0x3F}, .Before = {.A = 0xFF, .F = 0x12}, .After = {.F = 0x29}},
    {.Name = "ScfBitsFromA", .Code = {0x37}, .Before = {.A = 0x28, .F = 0x00}, .After = {.F = 0x29}},
    // Bits 5 and 3 come from A only, not from the previous flags.
    {.Name = "ScfIgnoresOldBits", .Code = {0x37}, .Before = {.A = 0x00, .F = 0xFE}, .After = {.F = 0xC5}},
    {.Name = "Cpl", .Code = {0x2F}, .Before = {.A = 0x5A, .F = 0xC5}, .After = {.A = 0xA5, .F = 0xF7}},
    {.Name = "RlcaKeepsZ", .Code = {0x07}, .Before = {.A = 0x81, .F = 0x40}, .After = {.A = 0x03, .F = 0x41}},
    {.Name = "RraCarryIn", .Code = {0x1F}, .Before = {.A = 0x01, .F = 0xC5}, .After = {.A = 0x80, .F = 0xC5}},
    {.Name = "RrcaBits", .Code = {0x0F}, .Before = {.A = 0x51, .F = 0x00}, .After = {.A = 0xA8, .F = 0x29}},
    // ADD HL keeps S, Z and P/V even when the sum is zero.
    {.Name = "AddHlWraps",
     .Code = {0x19},
     .Before = {.F = 0x00, .D = 0x00, .E = 0x01, .H = 0xFF, .L = 0xFF},
     .After = {.F = 0x11, .H = 0x00, .L = 0x00}},
    {.Name = "AddHlKeepsSzp",
     .Code = {0x09},
     .Before = {.F = 0xC4, .B = 0x07, .C = 0x00, .H = 0x21, .L = 0x00},
     .After = {.F = 0xEC, .H = 0x28, .L = 0x00}},
    {.Name = "AddIxIx", .Code = {0xDD, 0x29}, .Before = {.F = 0, .IX = 0x8800}, .After = {.F = 0x11, .IX = 0x1000}},
    {.Name = "ExAfAf", .Code = {0x08}, .Before = {.A = 0x12, .F = 0x34}, .After = {.A = 0x00, .F = 0x00}},
    // POP AF loads every flag bit as it stands in memory, bits 5 and 3 too.
    {.Name = "PopAfLoadsFlags",
     .Code = {0xF1},
     .Before = {.A = 0, .F = 0, .SP = 0x8000},
     .Mem = {{0x8000, 0xD7}, {0x8001, 0x5A}},
     .After = {.A = 0x5A, .F = 0xD7, .SP = 0x8002}},
};

class Alu : public ::testing::TestWithParam<Case> {};
TEST_P(Alu, Flags) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Alu, ::testing::ValuesIn(kAlu), CaseName());

TEST(Alu, ExchangesSwapWithTheAlternateSet) {
  Machine m;
  m.bus.Load(0, {0x08, 0xD9, 0x08, 0xD9});  // EX AF,AF'; EXX; and back
  m.Cpu.A = 0x01, m.Cpu.F = 0x02, m.Cpu.B = 0x03, m.Cpu.C = 0x04;
  m.Cpu.D = 0x05, m.Cpu.E = 0x06, m.Cpu.H = 0x07, m.Cpu.L = 0x08;
  m.Cpu.A_ = 0x11, m.Cpu.F_ = 0x12, m.Cpu.B_ = 0x13, m.Cpu.C_ = 0x14;
  m.Cpu.D_ = 0x15, m.Cpu.E_ = 0x16, m.Cpu.H_ = 0x17, m.Cpu.L_ = 0x18;
  m.Cpu.IX = 0x1111, m.Cpu.IY = 0x2222;
  m.Cpu.Step();
  m.Cpu.Step();
  ExpectRegs(m.Cpu, {.A = 0x11,
                     .F = 0x12,
                     .B = 0x13,
                     .C = 0x14,
                     .D = 0x15,
                     .E = 0x16,
                     .H = 0x17,
                     .L = 0x18,
                     .IX = 0x1111,
                     .IY = 0x2222});
  EXPECT_EQ(m.Cpu.A_, 0x01);
  EXPECT_EQ(m.Cpu.L_, 0x08);
  m.Cpu.Step();
  m.Cpu.Step();
  ExpectRegs(m.Cpu, {.A = 0x01, .F = 0x02, .B = 0x03, .C = 0x04, .D = 0x05, .E = 0x06, .H = 0x07, .L = 0x08});
}

}  // namespace
}  // namespace z80test
