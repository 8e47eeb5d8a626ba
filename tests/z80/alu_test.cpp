// Flag results at the corners of the accumulator and 16-bit arithmetic: carries
// and half carries out of the top, borrows that wrap the operand, the
// undocumented bits 5 and 3, and which flags an instruction must leave alone.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

const std::vector<Case> kAlu = {
    {.name = "AddOverflow", .code = {0x80}, .before = {.A = 0x7F, .F = 0, .B = 0x01}, .after = {.A = 0x80, .F = 0x94}},
    {.name = "AddCarryToZero", .code = {0xC6, 0x01}, .before = {.A = 0xFF, .F = 0}, .after = {.A = 0x00, .F = 0x51}},
    // The carry in alone makes the half carry and the full carry.
    {.name = "AdcCarryIn",
     .code = {0x88},
     .before = {.A = 0xFF, .F = 0x01, .B = 0x00},
     .after = {.A = 0x00, .F = 0x51}},
    {.name = "SubBelowZero", .code = {0x90}, .before = {.A = 0x00, .F = 0, .B = 0x01}, .after = {.A = 0xFF, .F = 0xBB}},
    {.name = "SubOverflow", .code = {0xD6, 0x01}, .before = {.A = 0x80, .F = 0}, .after = {.A = 0x7F, .F = 0x3E}},
    // Operand 0xFF plus the borrow is 0x100: the subtraction must not wrap it to 0.
    {.name = "SbcBorrowWrapsOperand",
     .code = {0x98},
     .before = {.A = 0x00, .F = 0x01, .B = 0xFF},
     .after = {.A = 0x00, .F = 0x53}},
    {.name = "SbcSelfWithBorrow", .code = {0x9F}, .before = {.A = 0x42, .F = 0x01}, .after = {.A = 0xFF, .F = 0xBB}},
    // CP takes bits 5 and 3 from the operand, not from the difference (0xD8).
    {.name = "CpBitsFromOperand", .code = {0xFE, 0x28}, .before = {.A = 0x00, .F = 0}, .after = {.A = 0x00, .F = 0xBB}},
    {.name = "CpEqual", .code = {0xB8}, .before = {.A = 0x5A, .F = 0, .B = 0x5A}, .after = {.A = 0x5A, .F = 0x4A}},
    {.name = "AndSetsHalfCarry",
     .code = {0xA0},
     .before = {.A = 0xFF, .F = 0x01, .B = 0x0F},
     .after = {.A = 0x0F, .F = 0x1C}},
    {.name = "XorSelf", .code = {0xAF}, .before = {.A = 0x5A, .F = 0xFF}, .after = {.A = 0x00, .F = 0x44}},
    {.name = "OrOddParity", .code = {0xF6, 0x03}, .before = {.A = 0x80, .F = 0xFF}, .after = {.A = 0x83, .F = 0x80}},
    {.name = "IncWrapKeepsCarry", .code = {0x3C}, .before = {.A = 0xFF, .F = 0x01}, .after = {.A = 0x00, .F = 0x51}},
    {.name = "IncOverflow", .code = {0x04}, .before = {.F = 0x00, .B = 0x7F}, .after = {.F = 0x94, .B = 0x80}},
    {.name = "DecOverflow", .code = {0x3D}, .before = {.A = 0x80, .F = 0}, .after = {.A = 0x7F, .F = 0x3E}},
    {.name = "DecToZeroKeepsCarry", .code = {0x0D}, .before = {.F = 0x01, .C = 0x01}, .after = {.F = 0x43, .C = 0x00}},
    {.name = "IncMemory",
     .code = {0x34},
     .before = {.F = 0x01, .H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x7F}},
     .after = {.F = 0x95},
     .memAfter = {{0x4000, 0x80}}},
    {.name = "DecMemory",
     .code = {0x35},
     .before = {.F = 0x00, .H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x00}},
     .after = {.F = 0xBA},
     .memAfter = {{0x4000, 0xFF}}},
    // DAA after ADD 0x15 + 0x27 and after SUB 0x10 - 0x01.
    {.name = "DaaAfterAdd",
     .code = {0xC6, 0x27, 0x27},
     .before = {.A = 0x15, .F = 0},
     .after = {.A = 0x42, .F = 0x14},
     .steps = 2},
    {.name = "DaaAfterSub",
     .code = {0xD6, 0x01, 0x27},
     .before = {.A = 0x10, .F = 0},
     .after = {.A = 0x09, .F = 0x0E},
     .steps = 2},
    {.name = "DaaCarryOut",
     .code = {0xC6, 0x01, 0x27},
     .before = {.A = 0x99, .F = 0},
     .after = {.A = 0x00, .F = 0x55},
     .steps = 2},
    {.name = "CcfFromCarry", .code = {0x3F}, .before = {.A = 0x00, .F = 0xC5}, .after = {.F = 0xD4}},
    {.name = "CcfFromNoCarry", .code = {0x3F}, .before = {.A = 0xFF, .F = 0x12}, .after = {.F = 0x29}},
    {.name = "ScfBitsFromA", .code = {0x37}, .before = {.A = 0x28, .F = 0x00}, .after = {.F = 0x29}},
    // Bits 5 and 3 come from A only, not from the previous flags.
    {.name = "ScfIgnoresOldBits", .code = {0x37}, .before = {.A = 0x00, .F = 0xFE}, .after = {.F = 0xC5}},
    {.name = "Cpl", .code = {0x2F}, .before = {.A = 0x5A, .F = 0xC5}, .after = {.A = 0xA5, .F = 0xF7}},
    {.name = "RlcaKeepsZ", .code = {0x07}, .before = {.A = 0x81, .F = 0x40}, .after = {.A = 0x03, .F = 0x41}},
    {.name = "RraCarryIn", .code = {0x1F}, .before = {.A = 0x01, .F = 0xC5}, .after = {.A = 0x80, .F = 0xC5}},
    {.name = "RrcaBits", .code = {0x0F}, .before = {.A = 0x51, .F = 0x00}, .after = {.A = 0xA8, .F = 0x29}},
    // ADD HL keeps S, Z and P/V even when the sum is zero.
    {.name = "AddHlWraps",
     .code = {0x19},
     .before = {.F = 0x00, .D = 0x00, .E = 0x01, .H = 0xFF, .L = 0xFF},
     .after = {.F = 0x11, .H = 0x00, .L = 0x00}},
    {.name = "AddHlKeepsSzp",
     .code = {0x09},
     .before = {.F = 0xC4, .B = 0x07, .C = 0x00, .H = 0x21, .L = 0x00},
     .after = {.F = 0xEC, .H = 0x28, .L = 0x00}},
    {.name = "AddIxIx", .code = {0xDD, 0x29}, .before = {.F = 0, .IX = 0x8800}, .after = {.F = 0x11, .IX = 0x1000}},
    {.name = "ExAfAf", .code = {0x08}, .before = {.A = 0x12, .F = 0x34}, .after = {.A = 0x00, .F = 0x00}},
    // POP AF loads every flag bit as it stands in memory, bits 5 and 3 too.
    {.name = "PopAfLoadsFlags",
     .code = {0xF1},
     .before = {.A = 0, .F = 0, .SP = 0x8000},
     .mem = {{0x8000, 0xD7}, {0x8001, 0x5A}},
     .after = {.A = 0x5A, .F = 0xD7, .SP = 0x8002}},
};

class Alu : public ::testing::TestWithParam<Case> {};
TEST_P(Alu, Flags) { Check(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Z80, Alu, ::testing::ValuesIn(kAlu), CaseName());

TEST(Alu, ExchangesSwapWithTheAlternateSet) {
  Machine m;
  m.bus.Load(0, {0x08, 0xD9, 0x08, 0xD9});  // EX AF,AF'; EXX; and back
  m.cpu.A = 0x01, m.cpu.F = 0x02, m.cpu.B = 0x03, m.cpu.C = 0x04;
  m.cpu.D = 0x05, m.cpu.E = 0x06, m.cpu.H = 0x07, m.cpu.L = 0x08;
  m.cpu.A_ = 0x11, m.cpu.F_ = 0x12, m.cpu.B_ = 0x13, m.cpu.C_ = 0x14;
  m.cpu.D_ = 0x15, m.cpu.E_ = 0x16, m.cpu.H_ = 0x17, m.cpu.L_ = 0x18;
  m.cpu.IX = 0x1111, m.cpu.IY = 0x2222;
  m.cpu.Step();
  m.cpu.Step();
  ExpectRegs(m.cpu, {.A = 0x11,
                     .F = 0x12,
                     .B = 0x13,
                     .C = 0x14,
                     .D = 0x15,
                     .E = 0x16,
                     .H = 0x17,
                     .L = 0x18,
                     .IX = 0x1111,
                     .IY = 0x2222});
  EXPECT_EQ(m.cpu.A_, 0x01);
  EXPECT_EQ(m.cpu.L_, 0x08);
  m.cpu.Step();
  m.cpu.Step();
  ExpectRegs(m.cpu, {.A = 0x01, .F = 0x02, .B = 0x03, .C = 0x04, .D = 0x05, .E = 0x06, .H = 0x07, .L = 0x08});
}

}  // namespace
}  // namespace z80test
