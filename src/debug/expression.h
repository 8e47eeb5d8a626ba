#pragma once

// The debugger's expressions: breakpoint and watchpoint conditions such as
// `A == $3F && (HL) != 0`, compiled once and evaluated each time the CPU
// reaches the breakpoint, without allocating.
//
// Values are unsigned 32-bit integers; a condition holds when its value is
// not zero.
//
// Operands:
// - Numbers, hexadecimal as every address at the console: `3F`, `$3F` or
//   `0x3F`; `#12` is twelve, in decimal. At most 32 bits.
// - Registers, by the names of registers.h in any letter case: `a`, `HL`,
//   `bc'`, `IXH`, `IFF1`, `IM`.
// - Symbols of the table given to Compile, in any letter case (see
//   Symbols::AddressOf): their address, looked up once, at compilation.
// - A word that reads as a register, a symbol and a hexadecimal number at
//   once is first the register, then the symbol: `A`, `BC`, `add` and `face`
//   are registers or symbols, `$A`, `0xBC` and `$add` are numbers, and a word
//   that is neither (`face` without such a symbol) is the number.
// - `(x)`: the byte in memory at x (its low 16 bits), as Z80 operands are
//   written: `(HL)` is the byte at HL, `(IX+5)` the byte at IX+5. A word
//   is two bytes: `(SP) | (SP+1) << 8`.
// - `[x]`: x itself, for grouping, since parentheses read memory.
//
// Operators, from the tightest binding to the loosest, as in C (binary ones
// group from the left):
//   unary ! ~ -     logical not (0 or 1), complement, negation (modulo 2^32)
//   * / %           a division or remainder by zero gives 0
//   + -             modulo 2^32
//   << >>           a shift by 32 or more gives 0
//   < <= > >=       unsigned, giving 0 or 1
//   == !=
//   &
//   ^
//   |
//   &&              0 or 1; both sides are evaluated (nothing has side effects)
//   ||
//
// Compilation refuses any text that is not such an expression with an error
// saying what is wrong and at which column (from 1): `unknown name 'foo' at
// column 5`, `expected ']' at column 9`. It also refuses text longer than
// kMaxTextLength, more than kMaxNesting brackets and unary operators inside
// one another, and expressions that would need more than kMaxStack values
// on the evaluation stack (`1+[2+[3+...]]` 32 deep).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "debug/registers.h"

namespace debug {

class Symbols;

// What an expression reads: registers and memory of one CPU. Peek reads
// without side effects (no device register is read as the CPU would read
// it).
class Machine {
 public:
  virtual ~Machine() = default;
  virtual uint32_t Get(Register reg) const = 0;
  virtual uint8_t Peek(uint16_t address) const = 0;
};

class Expression {
 public:
  static constexpr size_t kMaxTextLength = 256;
  static constexpr int kMaxNesting = 64;
  static constexpr size_t kMaxStack = 32;

  // The expression of text; its names looked up in symbols, when given.
  static std::expected<Expression, common::Error> Compile(std::string_view text, const Symbols* symbols = nullptr);

  // The value on the machine as it is now. Allocates nothing.
  uint32_t Evaluate(const Machine& machine) const;
  bool Holds(const Machine& machine) const { return Evaluate(machine) != 0; }

  // The text it was compiled from, as written.
  const std::string& Text() const { return text_; }

 private:
  enum class Code : uint8_t {
    kNumber,
    kRegister,
    kPeek,
    kNot,
    kComplement,
    kNegate,
    kMultiply,
    kDivide,
    kRemainder,
    kAdd,
    kSubtract,
    kShiftLeft,
    kShiftRight,
    kLess,
    kLessEqual,
    kGreater,
    kGreaterEqual,
    kEqual,
    kNotEqual,
    kAnd,
    kXor,
    kOr,
    kLogicalAnd,
    kLogicalOr
  };
  // One step of the postfix program: push a number or a register, or apply
  // an operator to the values on top of the stack.
  struct Op {
    Code Kind = Code::kNumber;
    Register Reg = Register::kA;
    uint32_t Value = 0;
  };
  friend class Compiler;

  Expression() = default;

  std::string text_;
  std::vector<Op> ops_;
};

}  // namespace debug
