// Breakpoint conditions: values of expressions against one machine state,
// the precedence of the operators, how a word that reads as a number and as
// a name is taken, the compile errors and their columns, the limits, and the
// registers by name as the console reads and writes them.

#include "debug/expression.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "debug/registers.h"
#include "debug/symbols.h"
#include "support/alloc_counter.h"
#include "z80/cpu.h"

namespace debug {
namespace {

// A CPU's registers and 64 KiB of memory.
struct TestMachine final : Machine {
  z80::CpuState Cpu;
  // One byte for each value a uint16_t can take, so Peek indexes with no bounds check. Bytes that
  // SomeMachine does not set stay zero.
  std::array<uint8_t, 0x10000> Memory{};

  uint32_t Get(Register reg) const override { return ReadRegister(Cpu, reg); }
  uint8_t Peek(uint16_t address) const override { return Memory[address]; }
};

// The state that the expected values in this file are worked out from. Changing a register or byte
// here changes results in the Operands, precedence, allocation and symbol tests alike.
TestMachine SomeMachine() {
  TestMachine machine;
  z80::CpuState& cpu = machine.Cpu;
  cpu.A = 0x3F, cpu.F = 0x44, cpu.B = 0x12, cpu.C = 0x34, cpu.D = 0x56, cpu.E = 0x78, cpu.H = 0x40, cpu.L = 0x00;
  // The second register set counts up from 1 in the order A F B C D E H L, so a pair shows which
  // half is high: AF' reads 0x0102 and DE' reads 0x0506.
  cpu.A_ = 0x01, cpu.F_ = 0x02, cpu.B_ = 0x03, cpu.C_ = 0x04, cpu.D_ = 0x05, cpu.E_ = 0x06, cpu.H_ = 0x07;
  cpu.L_ = 0x08, cpu.IX = 0x5000, cpu.IY = 0x6080, cpu.SP = 0x47F0, cpu.PC = 0x0123, cpu.I = 0x0A, cpu.R = 0x7F;
  cpu.IFF1 = true, cpu.IFF2 = false, cpu.IM = 1;
  // HL points here. The byte is itself the address of another byte set below, so (HL) gives 0x99
  // and ((HL)) goes on to 0x0099 and gives 0x5A.
  machine.Memory[0x4000] = 0x99;
  machine.Memory[0x4001] = 0x12;
  machine.Memory[0x0099] = 0x5A;
  machine.Memory[0x5005] = 0x77;
  // A word at SP, low byte first: 0x34 | 0x12 << 8 makes 0x1234, which the case `(SP) | (SP+1) <<
  // 8` puts together.
  machine.Memory[0x47F0] = 0x34;
  machine.Memory[0x47F1] = 0x12;
  // The last byte of memory, reached by (-1): minus one is 0xFFFFFFFF, whose low 16 bits are
  // 0xFFFF.
  machine.Memory[0xFFFF] = 0xEE;
  return machine;
}

// The names are picked to collide: `add` also reads as the number 0xADD and `sp` is also a
// register. The mixed-case names are looked up in small letters by the tests.
Symbols SomeSymbols() {
  const Symbol defined[] = {{"add", 0x1234}, {"Loop", 0x0200}, {"sp", 0x0300}, {"Main.Start", 0x0400}};
  Symbols symbols;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns one.
  for (const Symbol& symbol : defined) EXPECT_TRUE(symbols.Add(symbol.Name, symbol.Address).has_value());
  return symbols;
}

struct ValueCase {
  std::string_view Text;
  uint32_t Value;
};

// Compiles each text and evaluates it against SomeMachine. A text that does not compile ends this
// helper, so the cases after it are not tried. With no table given, a name can only be a register.
void ExpectValues(std::span<const ValueCase> cases, const Symbols* symbols = nullptr) {
  const TestMachine machine = SomeMachine();
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto expression = Expression::Compile(c.Text, symbols);
    ASSERT_TRUE(expression.has_value()) << expression.error().Message;
    EXPECT_EQ(expression->Evaluate(machine), c.Value);
    // Holds is true for every nonzero value, not just 1: the operand `#12` holds as much as a
    // comparison that gives 1.
    EXPECT_EQ(expression->Holds(machine), c.Value != 0);
    // The text comes back as it was given, with leading and trailing blanks kept, as the last case
    // of Operands needs.
    EXPECT_EQ(expression->Text(), c.Text);
  }
}

// Digits are hexadecimal when bare or after `$` or `0x`, and decimal after `#`. Parentheses fetch
// the byte at an address, while square brackets only group: `(HL+1)` reads memory at 0x4001 but
// `[1+2]` is 3.
TEST(Expression, Operands) {
  const ValueCase cases[] = {
      {"3F", 0x3F},
      {"$3F", 0x3F},
      {"0x3f", 0x3F},
      {"0X3F", 0x3F},
      {"#12", 12},
      {"0", 0},
      {"ffffffff", 0xFFFFFFFF},
      {"#4294967295", 0xFFFFFFFF},
      {"A", 0x3F},
      {"hl", 0x4000},
      {"AF'", 0x0102},
      {"h'", 0x07},
      {"IXH", 0x50},
      {"iyl", 0x80},
      {"IFF1", 1},
      {"IM", 1},
      {"(HL)", 0x99},
      {"(HL+1)", 0x12},
      {"(IX+5)", 0x77},
      {"((HL))", 0x5A},
      {"(SP) | (SP+1) << 8", 0x1234},
      {"(10000+HL)", 0x99},  // the low 16 bits address the byte
      {"(-1)", 0xEE},
      {"[1+2]*3", 9},
      {" \tA == $3F && (HL) != 0 ", 1},
  };
  ExpectValues(cases);
}

// A word that reads as a number and as a register or symbol is the register
// or symbol; `$` or `0x` makes it the number.
TEST(Expression, RegistersAndSymbolsBeforeBareNumbers) {
  // `0C` and `face` name no register or symbol here, so they fall through to being numbers. `ADD`
  // finds the symbol `add` whatever its case.
  const ValueCase cases[] = {
      {"C", 0x34},      {"$C", 0x0C},           {"0C", 0x0C},    {"BC", 0x1234},  {"0xBC", 0xBC},
      {"DE'", 0x0506},  {"face", 0xFACE},       {"add", 0x1234}, {"$add", 0xADD}, {"ADD", 0x1234},
      {"loop", 0x0200}, {"main.start", 0x0400}, {"SP", 0x47F0},  // a register before a symbol of the same name
  };
  const Symbols symbols = SomeSymbols();
  ExpectValues(cases, &symbols);
}

// Values are unsigned and 32 bits wide, and wrap: `-2 * 3` is 0xFFFFFFFE * 3, which leaves
// 0xFFFFFFFA. Division or remainder by zero and a shift by 32 give 0; C++ leaves these undefined,
// so the evaluator cannot hand them straight to the built-in operators. Where order matters, the
// other grouping would often show: `2 << 1 + 1` is 2 << 2 = 8, while [2 << 1] + 1 would be 5.
TEST(Expression, OperatorsAndPrecedence) {
  const ValueCase cases[] = {
      {"1 + 2 * 3", 7},
      {"[1 + 2] * 3", 9},
      {"#10 - 4 - 3", 3},  // from the left
      {"10 - 4 - 3", 9},   // bare digits are hexadecimal
      {"#100 / #10 / 5", 2},
      {"#7 % 3", 1},
      {"5 / 0", 0},
      {"5 % 0", 0},
      {"ffffffff + 2", 1},
      {"0 - 1", 0xFFFFFFFF},
      {"-1", 0xFFFFFFFF},
      {"--1", 1},
      {"-2 * 3", 0xFFFFFFFA},
      {"~0", 0xFFFFFFFF},
      {"~A & FF", 0xC0},
      {"!0", 1},
      {"!5", 0},
      {"!!5", 1},
      {"!A == 0", 1},  // (!A) == 0
      {"1 << #31", 0x80000000},
      {"1 << #32", 0},
      {"ffffffff >> #32", 0},
      {"80 >> 4", 8},
      {"2 << 1 + 1", 8},  // + before <<
      {"1 << 4 > 8", 1},  // << before >
      {"-1 > 1", 1},      // unsigned
      {"2 >= 2", 1},
      {"2 <= 1", 0},
      {"2 < 2", 0},
      {"1 < 2 == 1", 1},  // < before ==
      {"3 == 3 != 0", 1},
      {"6 & 3 == 3", 0},   // == before &: 6 & 1
      {"1 ^ 3 & 2", 3},    // & before ^
      {"1 | 2 ^ 3", 1},    // ^ before |
      {"0 && 1 | 2", 0},   // | before &&
      {"1 || 0 && 0", 1},  // && before ||
      {"0 || 1 && 0", 0},
      {"2 && 4", 1},
      {"0 || 30", 1},
  };
  ExpectValues(cases);
}

// The text is a std::string since some cases are built at run time, and one holds a zero byte,
// which needs the explicit length to be kept.
struct ErrorCase {
  std::string Text;
  std::string_view Message;
};

// Columns count from 1. Something missing is reported one past the end, so `(HL` fails at column
// 4. A bad number or unknown name is reported where its word starts, but bad digits after `$` or
// `#` where the digits should start. Long words are cut so that the message stays short. A text
// over the length limit is refused for its length before its content matters: 257 spaces do not
// get "expected a value".
TEST(Expression, RefusesWhatItCannotReadSayingWhereAndWhy) {
  const ErrorCase cases[] = {
      {"", "expected a value at column 1"},
      {"   ", "expected a value at column 4"},
      {"foo", "unknown name 'foo' at column 1"},
      {"A == foo", "unknown name 'foo' at column 6"},
      {"X'", "unknown name 'X' at column 1"},
      {"A''", "unexpected ''' at column 3"},
      {"(HL", "expected ')' at column 4"},
      {"(1 + 2]", "expected ')' at column 7"},
      {"[1 + 2", "expected ']' at column 7"},
      {"(A))", "unexpected ')' at column 4"},
      {"1 +", "expected a value at column 4"},
      {"A == )", "expected a value at column 6"},
      {"A = 3", "unexpected '=' (a comparison is '==') at column 3"},
      {"1 2", "unexpected '2' at column 3"},
      {"$", "expected hexadecimal digits after '$' at column 2"},
      {"$G1", "expected hexadecimal digits after '$' at column 2"},
      {"#", "expected decimal digits after '#' at column 2"},
      {"#1A", "expected decimal digits after '#' at column 2"},
      {"12G", "bad number '12G' at column 1"},
      {"0x", "bad number '0x' at column 1"},
      {"1 + 100000000", "number '100000000' above 32 bits at column 5"},
      {"#4294967296", "number '4294967296' above 32 bits at column 1"},
      {"unknown_" + std::string(40, 'x'), "unknown name 'unknown_xxxxxxxxxxxxxxxxxxxxxxxx...' at column 1"},
      {"A \x7F", "unexpected character at column 3"},
      {std::string("A\0", 2), "unexpected character at column 2"},
      {std::string(Expression::kMaxTextLength + 1, ' '), "expression longer than 256 characters"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto expression = Expression::Compile(c.Text);
    ASSERT_FALSE(expression.has_value());
    EXPECT_EQ(expression.error().Message, c.Message);
  }
}

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; i++) repeated += text;
  return repeated;
}

TEST(Expression, NestsUpToItsLimits) {
  const TestMachine machine = SomeMachine();
  // 1+[1+[...[1]...]] needs one value on the stack for each 1.
  const int deepest = static_cast<int>(Expression::kMaxStack) - 1;
  // There are kMaxStack ones in all, one inside each bracket level plus the first, so the sum
  // equals the limit itself.
  const auto sum = Expression::Compile(Repeat("1+[", deepest) + "1" + Repeat("]", deepest));
  ASSERT_TRUE(sum.has_value()) << sum.error().Message;
  EXPECT_EQ(sum->Evaluate(machine), Expression::kMaxStack);
  // One more level needs one more value than the stack holds. With 32 groups of three characters
  // before it, the last 1 stands at column 97, where the error is found.
  const auto tooLong = Expression::Compile(Repeat("1+[", deepest + 1) + "1" + Repeat("]", deepest + 1));
  ASSERT_FALSE(tooLong.has_value());
  EXPECT_EQ(tooLong.error().Message, "expression too complex at column 97");

  const int nesting = Expression::kMaxNesting;
  // Brackets alone leave nothing waiting on the stack, so this meets the nesting limit without
  // coming near the stack limit.
  const auto groups = Expression::Compile(Repeat("[", nesting) + "A" + Repeat("]", nesting));
  ASSERT_TRUE(groups.has_value()) << groups.error().Message;
  EXPECT_EQ(groups->Evaluate(machine), 0x3F);
  // A unary operator counts as a level too: after 64 brackets the `!` at column 65 is one too
  // many.
  const auto deeper = Expression::Compile(Repeat("[", nesting) + "!A" + Repeat("]", nesting));
  ASSERT_FALSE(deeper.has_value());
  EXPECT_EQ(deeper.error().Message, "expression nested too deeply at column 65");
}

TEST(Expression, LooksSymbolsUpOnceWhenCompiled) {
  Symbols symbols = SomeSymbols();
  const auto expression = Expression::Compile("PC == loop", &symbols);
  ASSERT_TRUE(expression.has_value()) << expression.error().Message;
  // Moves `loop` from 0x0200 to 0x0123, the value of PC. Had the expression looked the name up
  // again, it would now hold; it keeps the 0x0200 found when compiling.
  ASSERT_TRUE(symbols.Add("loop", 0x0123).has_value());
  EXPECT_FALSE(expression->Holds(SomeMachine()));
  EXPECT_FALSE(Expression::Compile("PC == loop").has_value());  // no table, no names
}

TEST(Expression, EvaluatesWithoutAllocating) {
  const TestMachine machine = SomeMachine();
  // The left side is true (A is 0x3F and (HL) is 0x99), so each evaluation gives 1 and the sum
  // below is 1000. The right side is true as well: 0x77 * 3 >> 1 is 178, 178 % 7 is 3, and 3 is
  // below 0x0304 + 0x47F0.
  const auto expression = Expression::Compile("A == $3F && (HL) != 0 || [(IX+5) * 3 >> 1] % 7 < BC' - -SP");
  ASSERT_TRUE(expression.has_value()) << expression.error().Message;
  // Read after Compile, so that only evaluation is measured.
  const uint64_t before = testsupport::ThreadAllocations();
  uint32_t sum = 0;
  for (int i = 0; i < 1000; i++) sum += expression->Evaluate(machine);
  EXPECT_EQ(testsupport::ThreadAllocations(), before);
  EXPECT_EQ(sum, 1000u);
}

// Every register by its name, in capitals and small letters, in an
// expression as the console's `r` command will read it.
TEST(Registers, EveryNameReadsItsRegister) {
  const TestMachine machine = SomeMachine();
  // Relies on the Register values running from 0 to kRegisterCount - 1 without gaps.
  for (int i = 0; i < kRegisterCount; i++) {
    const auto reg = static_cast<Register>(i);
    const std::string_view name = RegisterName(reg);
    SCOPED_TRACE(name);
    EXPECT_EQ(RegisterByName(name), reg);
    EXPECT_EQ(RegisterByName(common::FoldCase(name)), reg);
    const auto expression = Expression::Compile(common::FoldCase(name));
    ASSERT_TRUE(expression.has_value()) << expression.error().Message;
    // Get also goes through ReadRegister, so this shows that the name leads to the right register;
    // which field each register reads is checked by the fixed values in the other tests.
    EXPECT_EQ(expression->Evaluate(machine), ReadRegister(machine.Cpu, reg));
  }
  // None of these is a register: a prime is taken once, and only by registers of the second set,
  // which IX does not have.
  EXPECT_EQ(RegisterByName("X"), std::nullopt);
  EXPECT_EQ(RegisterByName("A''"), std::nullopt);
  EXPECT_EQ(RegisterByName("IX'"), std::nullopt);
}

struct WriteCase {
  Register Reg;
  uint32_t Value;
  z80::CpuState After;  // from a zeroed state
};

TEST(Registers, WritesPairsHalvesAndFlags) {
  const WriteCase cases[] = {
      {Register::kHL, 0x1234, {.H = 0x12, .L = 0x34}},
      {Register::kAFPrime, 0xBEEF, {.A_ = 0xBE, .F_ = 0xEF}},
      {Register::kIXH, 0xAB, {.IX = 0xAB00}},
      {Register::kIYL, 0xCD, {.IY = 0x00CD}},
      {Register::kSP, 0xFFFF, {.SP = 0xFFFF}},
      {Register::kIFF2, 1, {.IFF2 = true}},
      {Register::kIM, 2, {.IM = 2}},
      {Register::kR, 0xFF, {.R = 0xFF}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(RegisterName(c.Reg));
    // A new state for each case, so that one write cannot hide in the result of the next.
    z80::CpuState cpu;
    ASSERT_TRUE(WriteRegister(cpu, c.Reg, c.Value));
    // Comparing the whole state also catches a write that touches a field besides its own.
    EXPECT_EQ(cpu, c.After);
    EXPECT_EQ(ReadRegister(cpu, c.Reg), c.Value);
  }

  z80::CpuState cpu;
  cpu.IX = 0x1234;
  ASSERT_TRUE(WriteRegister(cpu, Register::kIXL, 0x56));
  // Writing one half keeps the other: 0x12 stays high and 0x34 becomes 0x56.
  EXPECT_EQ(cpu.IX, 0x1256);
  // Above the register's width: refused, nothing written.
  EXPECT_FALSE(WriteRegister(cpu, Register::kA, 0x100));
  // Like the others here, the first value past the range: IM takes 0 to 2 and a flip-flop 0 or 1.
  EXPECT_FALSE(WriteRegister(cpu, Register::kIX, 0x10000));
  EXPECT_FALSE(WriteRegister(cpu, Register::kIM, 3));
  EXPECT_FALSE(WriteRegister(cpu, Register::kIFF1, 2));
  z80::CpuState unchanged;
  // The one write that succeeded on this state; equality then shows that the four refused ones
  // left no trace.
  unchanged.IX = 0x1256;
  EXPECT_EQ(cpu, unchanged);
}

}  // namespace
}  // namespace debug
