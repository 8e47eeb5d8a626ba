/*
 * Turns the text of a debugger condition into a postfix program and runs that program on a
 * machine's registers and memory. Compile hands the text to a Compiler, whose Binary, Unary and
 * Primary call each other recursively and append operations to the Expression's vector as operands
 * and operators complete. A failure records one message with its column, and the false result
 * unwinds the whole recursion. Symbols are resolved while compiling, registers and memory at each
 * evaluation. Evaluate uses a fixed array without checking its bounds, relying on the depth that
 * Emit tracked during compilation.
 */
#include "debug/expression.h"

#include <array>
#include <optional>
#include <string>

#include "common/ascii.h"
#include "debug/symbols.h"

namespace debug {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The point and underscore belong to words, so 1.5 is taken whole and refused as a bad number
// instead of being split at the point.
bool IsWordChar(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

// Returns -1 for anything that is not a hexadecimal digit. Folding the case first lets one range
// test serve both cases.
int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  const char folded = common::FoldCase(c);
  if (folded >= 'a' && folded <= 'f') return folded - 'a' + 10;
  return -1;
}

enum class Digits { kNone, kTooLarge, kValue };

// Reads digits in base 16 or 10 into value: kNone when empty or when a
// character is not a digit of the base, kTooLarge past 32 bits.
Digits ReadDigits(std::string_view digits, int base, uint32_t& value) {
  if (digits.empty()) return Digits::kNone;
  uint64_t total = 0;
  bool tooLarge = false;
  for (char c : digits) {
    const int digit = base == 16 ? HexDigit(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return Digits::kNone;
    total = total * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (total > UINT32_MAX) {
      tooLarge = true;
      // Clearing the total keeps it from overflowing 64 bits while the loop goes on. The loop must
      // go on because a later bad character still decides the result: in base 16, 123456789 gives
      // kTooLarge but 123456789G gives kNone.
      total = 0;
    }
  }
  value = static_cast<uint32_t>(total);
  return tooLarge ? Digits::kTooLarge : Digits::kValue;
}

// A word or character of the text as an error quotes it.
std::string Quote(std::string_view text) {
  constexpr size_t kShown = 32;
  return text.size() <= kShown ? "'" + std::string(text) + "'" : "'" + std::string(text.substr(0, kShown)) + "...'";
}

}  // namespace

// Compiles by precedence climbing, straight into the postfix program: an
// operand is pushed as it is read, an operator once both its operands are.
class Compiler {
 public:
  Compiler(std::string_view text, const Symbols* symbols, std::vector<Expression::Op>& ops)
      : text_(text), symbols_(symbols), ops_(ops) {}

  std::expected<void, common::Error> Run() {
    if (text_.size() > Expression::kMaxTextLength) {
      return std::unexpected(common::Error{.Message = "expression longer than " +
                                                      std::to_string(Expression::kMaxTextLength) + " characters"});
    }
    if (Binary(kLoosest)) {
      SkipSpace();
      // A complete expression followed by more text, such as "1 2", is an error. Unexpected only
      // records it, which is why error_ is tested below and not the result of Binary.
      if (pos_ < text_.size()) Unexpected();
    }
    if (error_) return std::unexpected(common::Error{.Message = *error_});
    return {};
  }

 private:
  using Code = Expression::Code;

  struct BinaryOperator {
    std::string_view Text;
    int Level;  // higher binds tighter
    Code Kind;
  };
  static constexpr int kLoosest = 1;
  // Two-character operators before their one-character prefixes.
  static constexpr std::array<BinaryOperator, 18> kBinary = {{
      {"||", 1, Code::kLogicalOr},
      {"&&", 2, Code::kLogicalAnd},
      {"|", 3, Code::kOr},
      {"^", 4, Code::kXor},
      {"&", 5, Code::kAnd},
      {"==", 6, Code::kEqual},
      {"!=", 6, Code::kNotEqual},
      {"<=", 7, Code::kLessEqual},
      {">=", 7, Code::kGreaterEqual},
      {"<<", 8, Code::kShiftLeft},
      {">>", 8, Code::kShiftRight},
      {"<", 7, Code::kLess},
      {">", 7, Code::kGreater},
      {"+", 9, Code::kAdd},
      {"-", 9, Code::kSubtract},
      {"*", 10, Code::kMultiply},
      {"/", 10, Code::kDivide},
      {"%", 10, Code::kRemainder},
  }};

  // Operators of level or tighter, and their operands.
  bool Binary(int level) {
    if (!Unary()) return false;
    for (;;) {
      SkipSpace();
      const BinaryOperator* op = MatchBinary();
      // An operator looser than level is left unread for the caller further up, which compares it
      // with its own level.
      if (op == nullptr || op->Level < level) return true;
      const size_t column = Column();
      pos_ += op->Text.size();
      // Asking for one level tighter on the right makes equal operators group to the left. In
      // 8-3-2 the inner call reads 3 and stops at the second minus (9 is below 10), so the first
      // subtraction is emitted before 2 is read and the result is 3.
      if (!Binary(op->Level + 1) || !Emit({.Kind = op->Kind}, -1, column)) return false;
    }
  }

  const BinaryOperator* MatchBinary() const {
    for (const BinaryOperator& op : kBinary) {
      // The first match wins, so the table's order matters: were "<" tried before "<=", the "="
      // would be left over and refused as a value.
      if (text_.substr(pos_).starts_with(op.Text)) return &op;
    }
    return nullptr;
  }

  bool Unary() {
    SkipSpace();
    const size_t column = Column();
    Code kind;
    if (Next('!')) {
      kind = Code::kNot;
    } else if (Next('~')) {
      kind = Code::kComplement;
    } else if (Next('-')) {
      kind = Code::kNegate;
    } else {
      return Primary();
    }
    // Prefix operators recurse, so they count towards the nesting limit just as brackets do. The
    // operation is emitted after its operand, and in -1+2 the negation applies to 1 alone.
    if (!Enter(column) || !Unary()) return false;
    nesting_--;
    return Emit({.Kind = kind}, 0, column);
  }

  bool Primary() {
    SkipSpace();
    const size_t column = Column();
    // Round brackets read memory at the address inside them; square brackets only group. The
    // address is replaced by what was read, so the depth does not change.
    if (Next('(')) return Group(')', column) && Emit({.Kind = Code::kPeek}, 0, column);
    if (Next('[')) return Group(']', column);
    if (Next('$')) return Number(16, "hexadecimal digits after '$'", column);
    if (Next('#')) return Number(10, "decimal digits after '#'", column);
    if (pos_ < text_.size() && IsWordChar(text_[pos_])) return Word();
    return Fail("expected a value", column);
  }

  // What a bracket opened at column holds, up to its closing bracket.
  bool Group(char close, size_t column) {
    if (!Enter(column) || !Binary(kLoosest)) return false;
    nesting_--;
    SkipSpace();
    if (!Next(close)) return Fail(std::string("expected '") + close + "'", Column());
    return true;
  }

  // A number after `$` or `#`.
  bool Number(int base, std::string_view expected, size_t column) {
    // No space is skipped here, so "$ 12" finds no digits and fails at the column just after the
    // prefix.
    const std::string_view digits = TakeWord();
    uint32_t value = 0;
    switch (ReadDigits(digits, base, value)) {
      case Digits::kNone:
        return Fail("expected " + std::string(expected), column + 1);
      case Digits::kTooLarge:
        return Fail("number " + Quote(digits) + " above 32 bits", column);
      case Digits::kValue:
        break;
    }
    return Push({.Kind = Code::kNumber, .Value = value}, column);
  }

  // A register, a symbol or a bare hexadecimal number.
  bool Word() {
    const size_t column = Column();
    std::string_view word = TakeWord();
    // An alternate register: the apostrophe belongs to the word.
    if (pos_ < text_.size() && text_[pos_] == '\'' && RegisterByName(text_.substr(column - 1, word.size() + 1))) {
      // Column counts from 1, so column - 1 is where the word starts, and the extra character is
      // the apostrophe. Without a matching register the apostrophe stays unread.
      word = text_.substr(column - 1, word.size() + 1);
      pos_++;
    }
    // Registers come before symbols, and symbols before hexadecimal numbers. A leading digit skips
    // both lookups, so 0BC is the number 188 whatever BC may name.
    if (!IsDigit(word.front())) {
      if (const std::optional<Register> reg = RegisterByName(word)) {
        return Push({.Kind = Code::kRegister, .Reg = *reg}, column);
      }
      if (symbols_ != nullptr) {
        if (const std::optional<uint16_t> address = symbols_->AddressOf(word)) {
          return Push({.Kind = Code::kNumber, .Value = *address}, column);
        }
      }
    }
    std::string_view digits = word;
    // "0x" alone leaves no digits and is reported as a bad number.
    if (word.starts_with("0x") || word.starts_with("0X")) digits.remove_prefix(2);
    uint32_t value = 0;
    switch (ReadDigits(digits, 16, value)) {
      case Digits::kNone:
        return Fail((IsDigit(word.front()) ? "bad number " : "unknown name ") + Quote(word), column);
      case Digits::kTooLarge:
        return Fail("number " + Quote(word) + " above 32 bits", column);
      case Digits::kValue:
        break;
    }
    return Push({.Kind = Code::kNumber, .Value = value}, column);
  }

  // The error for the text left after a whole expression.
  void Unexpected() {
    const char c = text_[pos_];
    if (c == '=') {
      // Reached by text such as 1=1, since a single "=" matches no operator.
      Fail("unexpected '=' (a comparison is '==')", Column());
    } else if (c > ' ' && c < 0x7F) {
      Fail(std::string("unexpected '") + c + "'", Column());
    } else {
      Fail("unexpected character", Column());
    }
  }

  bool Push(Expression::Op op, size_t column) { return Emit(op, +1, column); }

  // Appends op, which changes the depth of the evaluation stack by change.
  bool Emit(Expression::Op op, int change, size_t column) {
    // Follows at compile time the depth Evaluate will reach: +1 for a value, 0 for a prefix
    // operator or memory read, -1 for a binary operator. 1+2*3 needs three slots, while 1+2+3
    // never needs more than two.
    stack_ += change;
    if (stack_ > static_cast<int>(Expression::kMaxStack)) return Fail("expression too complex", column);
    ops_.push_back(op);
    return true;
  }

  bool Enter(size_t column) {
    // Bounds the recursion, so that a long run of opening brackets or prefix operators cannot
    // exhaust the call stack.
    if (++nesting_ > Expression::kMaxNesting) return Fail("expression nested too deeply", column);
    return true;
  }

  bool Fail(std::string_view what, size_t column) {
    // The constant false result lets callers fail in one return statement. Since parsing stops
    // there, no later error replaces this one.
    error_ = std::string(what) + " at column " + std::to_string(column);
    return false;
  }

  bool Next(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    pos_++;
    return true;
  }

  std::string_view TakeWord() {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) pos_++;
    return text_.substr(start, pos_ - start);
  }

  // Only spaces and tabs separate; a line break is reported as an unexpected character.
  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) pos_++;
  }

  size_t Column() const { return pos_ + 1; }

  std::string_view text_;
  const Symbols* symbols_;
  std::vector<Expression::Op>& ops_;
  size_t pos_ = 0;
  int nesting_ = 0;
  int stack_ = 0;
  std::optional<std::string> error_;
};

// The symbols' addresses are built into the program as numbers, so later changes to the symbols do
// not reach an expression already compiled. On failure the partly filled program is dropped with
// the local expression.
std::expected<Expression, common::Error> Expression::Compile(std::string_view text, const Symbols* symbols) {
  Expression expression;
  if (auto compiled = Compiler(text, symbols, expression.ops_).Run(); !compiled) {
    return std::unexpected(std::move(compiled.error()));
  }
  expression.text_ = std::string(text);
  return expression;
}

// Arithmetic is unsigned, 32 bits wide, and wraps: 1-2 gives 0xFFFFFFFF, and therefore -1 > 1 is
// true. Values and prefix operators finish with continue; binary operators break to the shared
// store after the switch.
uint32_t Expression::Evaluate(const Machine& machine) const {
  std::array<uint32_t, kMaxStack> stack;
  size_t top = 0;  // values on the stack
  for (const Op& op : ops_) {
    // Binary operators: b on top, a below it, the result in a's place.
    const uint32_t b = top > 0 ? stack[top - 1] : 0;
    const uint32_t a = top > 1 ? stack[top - 2] : 0;
    uint32_t result = 0;
    switch (op.Kind) {
      case Code::kNumber:
        stack[top++] = op.Value;
        continue;
      case Code::kRegister:
        stack[top++] = machine.Get(op.Reg);
        continue;
      case Code::kPeek:
        // The address wraps to 16 bits: 0x10000 reads address 0.
        stack[top - 1] = machine.Peek(static_cast<uint16_t>(b));
        continue;
      case Code::kNot:
        stack[top - 1] = b == 0;
        continue;
      case Code::kComplement:
        stack[top - 1] = ~b;
        continue;
      case Code::kNegate:
        stack[top - 1] = 0u - b;
        continue;
      case Code::kMultiply:
        result = a * b;
        break;
      case Code::kDivide:
        // Division and remainder by zero give 0, so a condition whose divisor happens to be zero
        // still has a value.
        result = b == 0 ? 0 : a / b;
        break;
      case Code::kRemainder:
        result = b == 0 ? 0 : a % b;
        break;
      case Code::kAdd:
        result = a + b;
        break;
      case Code::kSubtract:
        result = a - b;
        break;
      case Code::kShiftLeft:
        // C++ leaves shifts by 32 or more undefined for this type, so they are given the result 0
        // here.
        result = b >= 32 ? 0 : a << b;
        break;
      case Code::kShiftRight:
        result = b >= 32 ? 0 : a >> b;
        break;
      case Code::kLess:
        result = a < b;
        break;
      case Code::kLessEqual:
        result = a <= b;
        break;
      case Code::kGreater:
        result = a > b;
        break;
      case Code::kGreaterEqual:
        result = a >= b;
        break;
      case Code::kEqual:
        result = a == b;
        break;
      case Code::kNotEqual:
        result = a != b;
        break;
      case Code::kAnd:
        result = a & b;
        break;
      case Code::kXor:
        result = a ^ b;
        break;
      case Code::kOr:
        result = a | b;
        break;
      case Code::kLogicalAnd:
        // Both sides have already been evaluated, so there is no short circuit: memory named on
        // the right is read even when the left is 0.
        result = a != 0 && b != 0;
        break;
      case Code::kLogicalOr:
        result = a != 0 || b != 0;
        break;
    }
    // Pops b and overwrites a: with two values, top becomes 1 and the result goes to slot 0.
    stack[--top - 1] = result;
  }
  // A compiled program leaves exactly one value; an empty one evaluates to 0.
  return top > 0 ? stack[top - 1] : 0;
}

}  // namespace debug
