// The decoder follows the opcode's fields as the CPU does: x = bits 7-6,
// y = bits 5-3, z = bits 2-0, p = bits 5-4, q = bit 3. Under a DD/FD prefix,
// HL, H, L and (HL) become the index register, its halves and (IX+d)/(IY+d);
// the decoder notes whether it made such a change, and an instruction that
// made none is decoded again without the prefix, which the CPU then ignores.

#include "debug/disassembler.h"

#include <array>

namespace debug {
namespace {

constexpr std::array<std::string_view, 8> kRegisters = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
constexpr std::array<std::string_view, 4> kPairs = {"bc", "de", "hl", "sp"};
constexpr std::array<std::string_view, 8> kConditions = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};
constexpr std::array<std::string_view, 8> kAluOperations = {"add a,", "adc a,", "sub ", "sbc a,",
                                                            "and ",   "xor ",   "or ",  "cp "};
// z80asm spells the undocumented shift left (bit 0 set) "sli".
constexpr std::array<std::string_view, 8> kRotations = {"rlc", "rrc", "rl", "rr", "sla", "sra", "sli", "srl"};
constexpr std::array<std::string_view, 8> kAccumulatorOperations = {"rlca", "rrca", "rla", "rra",
                                                                    "daa",  "cpl",  "scf", "ccf"};
// ED 40-7F, z = 7.
constexpr std::array<std::string_view, 6> kSpecialLoads = {"ld i,a", "ld r,a", "ld a,i", "ld a,r", "rrd", "rld"};
// The interrupt mode each y of ED 46-7E selects, mirrors included.
constexpr std::array<char, 8> kInterruptModes = {'0', '0', '1', '2', '0', '0', '1', '2'};
// The block instructions by y - 4 and z.
constexpr std::array<std::array<std::string_view, 4>, 4> kBlockOperations = {{
    {"ldi", "cpi", "ini", "outi"},
    {"ldd", "cpd", "ind", "outd"},
    {"ldir", "cpir", "inir", "otir"},
    {"lddr", "cpdr", "indr", "otdr"},
}};

enum class Index : uint8_t { kNone, kIX, kIY };

bool IsPrefix(uint8_t byte) { return byte == 0xDD || byte == 0xFD; }

std::string Hex(unsigned value, int digits) {
  static constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "$";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

std::string Hex8(uint8_t value) { return Hex(value, 2); }

// "$DD,$FD" for the bytes from `address` on.
std::string ByteList(const MemoryReader& memory, uint16_t address, int count) {
  std::string text;
  for (int i = 0; i < count; i++) {
    if (i > 0) text += ',';
    text += Hex8(memory.Peek(uint16_t(address + i)));
  }
  return text;
}

// One instruction without its prefixes, read from `address` on.
class Decoder {
 public:
  Decoder(const MemoryReader& memory, uint16_t address, const AddressNamer* names, Index index)
      : memory_(memory), start_(address), pc_(address), names_(names), index_(index) {}

  void Run() { Unprefixed(Fetch()); }

  bool UsedIndex() const { return usedIndex_; }
  int Length() const { return uint16_t(pc_ - start_); }
  Flow GetFlow() const { return flow_; }
  std::optional<uint16_t> Target() const { return target_; }
  std::string& Text() { return text_; }

 private:
  uint8_t Fetch() { return memory_.Peek(pc_++); }

  uint16_t FetchWord() {
    const uint8_t low = Fetch();
    return uint16_t(Fetch() << 8 | low);
  }

  // A 16-bit address or immediate: its name, or the number.
  std::string Named(uint16_t value) const {
    if (names_ != nullptr) {
      const std::string_view name = names_->NameOf(value);
      if (!name.empty()) return std::string(name);
    }
    return Hex(value, 4);
  }

  std::string Word() { return Named(FetchWord()); }

  std::string IndexName() {
    usedIndex_ = true;
    return index_ == Index::kIX ? "ix" : "iy";
  }

  // HL, or the index register.
  std::string Hl() { return index_ == Index::kNone ? "hl" : IndexName(); }

  std::string Pair(int p) { return p == 2 ? Hl() : std::string(kPairs[p]); }

  // PUSH and POP name AF where the others name SP.
  std::string StackPair(int p) { return p == 3 ? "af" : Pair(p); }

  std::string Indexed(int8_t displacement) {
    const std::string sign = displacement < 0 ? "-" : "+";
    return "(" + IndexName() + sign + Hex8(uint8_t(displacement < 0 ? -displacement : displacement)) + ")";
  }

  // Register r of an opcode: H and L become the index register's halves
  // unless `halves` is false (an instruction with an (IX+d) operand keeps
  // them), and (HL) becomes (IX+d), whose displacement is fetched here.
  std::string Register(int r, bool halves = true) {
    if (index_ != Index::kNone) {
      if (r == 6) return Indexed(int8_t(Fetch()));
      if ((r == 4 || r == 5) && halves) return IndexName() + (r == 4 ? "h" : "l");
    }
    return std::string(kRegisters[r]);
  }

  void Transfer(Flow flow, std::optional<uint16_t> target) {
    flow_ = flow;
    target_ = target;
  }

  // The absolute target of a relative jump, whose displacement ends the instruction.
  std::string Relative(Flow flow) {
    const auto displacement = int8_t(Fetch());
    const auto target = uint16_t(pc_ + displacement);
    Transfer(flow, target);
    return Named(target);
  }

  std::string Absolute(Flow flow) {
    const uint16_t target = FetchWord();
    Transfer(flow, target);
    return Named(target);
  }

  void Unprefixed(uint8_t op);
  void LoadsAndArithmetic(int y, int z);
  void LoadRegister(int y, int z);
  void FlowAndStack(int y, int z);
  void Cb();
  void IndexedCb();
  void Ed(uint8_t op);
  void EdMain(int y, int z);

  const MemoryReader& memory_;
  const uint16_t start_;
  uint16_t pc_;
  const AddressNamer* names_;
  const Index index_;
  bool usedIndex_ = false;
  Flow flow_ = Flow::kNext;
  std::optional<uint16_t> target_;
  std::string text_;
};

void Decoder::Unprefixed(uint8_t op) {
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  switch (op >> 6) {
    case 0:
      return LoadsAndArithmetic(y, z);
    case 1:
      return LoadRegister(y, z);
    case 2:
      text_ = std::string(kAluOperations[y]) + Register(z);
      return;
    default:
      return FlowAndStack(y, z);
  }
}

// 00-3F: loads of immediates and through pairs, 16-bit arithmetic, INC and
// DEC, relative jumps and the accumulator rotations.
void Decoder::LoadsAndArithmetic(int y, int z) {
  const int p = y >> 1;
  const bool q = (y & 1) != 0;
  switch (z) {
    case 0:
      if (y == 0) {
        text_ = "nop";
      } else if (y == 1) {
        text_ = "ex af,af'";
      } else if (y == 2) {
        text_ = "djnz " + Relative(Flow::kLoop);
      } else if (y == 3) {
        text_ = "jr " + Relative(Flow::kJump);
      } else {
        text_ = "jr " + std::string(kConditions[y - 4]) + "," + Relative(Flow::kConditionalJump);
      }
      return;
    case 1:
      if (q) {
        const std::string destination = Hl();
        text_ = "add " + destination + "," + Pair(p);
      } else {
        const std::string destination = Pair(p);
        text_ = "ld " + destination + "," + Word();
      }
      return;
    case 2:
      switch (y) {
        case 0:
          text_ = "ld (bc),a";
          return;
        case 1:
          text_ = "ld a,(bc)";
          return;
        case 2:
          text_ = "ld (de),a";
          return;
        case 3:
          text_ = "ld a,(de)";
          return;
        case 4: {
          const std::string address = Word();
          text_ = "ld (" + address + ")," + Hl();
          return;
        }
        case 5: {
          const std::string destination = Hl();
          text_ = "ld " + destination + ",(" + Word() + ")";
          return;
        }
        case 6:
          text_ = "ld (" + Word() + "),a";
          return;
        default:
          text_ = "ld a,(" + Word() + ")";
          return;
      }
    case 3:
      text_ = (q ? "dec " : "inc ") + Pair(p);
      return;
    case 4:
      text_ = "inc " + Register(y);
      return;
    case 5:
      text_ = "dec " + Register(y);
      return;
    case 6: {
      // (IX+d),n: the displacement comes before the byte to store.
      const std::string destination = Register(y);
      text_ = "ld " + destination + "," + Hex8(Fetch());
      return;
    }
    default:
      text_ = std::string(kAccumulatorOperations[y]);
      return;
  }
}

// 40-7F: LD r,r' and HALT. With (HL) on one side, the other side keeps H and
// L under a prefix: DD 66 d is LD H,(IX+d).
void Decoder::LoadRegister(int y, int z) {
  if (y == 6 && z == 6) {
    text_ = "halt";
    flow_ = Flow::kHalt;
    return;
  }
  const bool halves = y != 6 && z != 6;
  const std::string destination = Register(y, halves);
  text_ = "ld " + destination + "," + Register(z, halves);
}

// C0-FF: returns, jumps, calls, the stack, I/O with an immediate port, the
// exchanges, the ALU on an immediate, RST, and the CB and ED tables.
void Decoder::FlowAndStack(int y, int z) {
  const int p = y >> 1;
  const bool q = (y & 1) != 0;
  const std::string condition(kConditions[y]);
  switch (z) {
    case 0:
      text_ = "ret " + condition;
      flow_ = Flow::kConditionalReturn;
      return;
    case 1:
      if (!q) {
        text_ = "pop " + StackPair(p);
      } else if (p == 0) {
        text_ = "ret";
        flow_ = Flow::kReturn;
      } else if (p == 1) {
        text_ = "exx";
      } else if (p == 2) {
        text_ = "jp (" + Hl() + ")";
        flow_ = Flow::kJump;
      } else {
        text_ = "ld sp," + Hl();
      }
      return;
    case 2:
      text_ = "jp " + condition + "," + Absolute(Flow::kConditionalJump);
      return;
    case 3:
      switch (y) {
        case 0:
          text_ = "jp " + Absolute(Flow::kJump);
          return;
        case 1:
          return index_ == Index::kNone ? Cb() : IndexedCb();
        case 2:
          text_ = "out (" + Hex8(Fetch()) + "),a";
          return;
        case 3:
          text_ = "in a,(" + Hex8(Fetch()) + ")";
          return;
        case 4:
          text_ = "ex (sp)," + Hl();
          return;
        case 5:
          text_ = "ex de,hl";  // the CPU leaves this one alone under a prefix
          return;
        case 6:
          text_ = "di";
          return;
        default:
          text_ = "ei";
          return;
      }
    case 4:
      text_ = "call " + condition + "," + Absolute(Flow::kConditionalCall);
      return;
    case 5:
      if (!q) {
        text_ = "push " + StackPair(p);
      } else if (p == 0) {
        text_ = "call " + Absolute(Flow::kCall);
      } else if (p == 2) {
        Ed(Fetch());
      } else {
        text_ = "defb " + Hex8(uint8_t(0xC0 | y << 3 | z));  // a prefix: Disassemble takes them first
      }
      return;
    case 6:
      text_ = std::string(kAluOperations[y]) + Hex8(Fetch());
      return;
    default: {
      const auto target = uint16_t(y * 8);
      Transfer(Flow::kRestart, target);
      const bool named = names_ != nullptr && !names_->NameOf(target).empty();
      text_ = "rst " + (named ? Named(target) : Hex8(uint8_t(target)));
      return;
    }
  }
}

// CB op: rotations and shifts, BIT, RES and SET on a register or (HL).
void Decoder::Cb() {
  const uint8_t op = Fetch();
  const int y = (op >> 3) & 7;
  const std::string operand(kRegisters[op & 7]);
  switch (op >> 6) {
    case 0:
      text_ = std::string(kRotations[y]) + " " + operand;
      return;
    case 1:
      text_ = "bit " + std::to_string(y) + "," + operand;
      return;
    case 2:
      text_ = "res " + std::to_string(y) + "," + operand;
      return;
    default:
      text_ = "set " + std::to_string(y) + "," + operand;
      return;
  }
}

// DD CB d op: the displacement comes before the opcode. A register field
// other than 6 makes the rotations, RES and SET also copy the result into that
// register; BIT ignores it.
void Decoder::IndexedCb() {
  const std::string operand = Indexed(int8_t(Fetch()));
  const uint8_t op = Fetch();
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  const std::string copy = z == 6 ? "" : "," + std::string(kRegisters[z]);
  switch (op >> 6) {
    case 0:
      text_ = std::string(kRotations[y]) + " " + operand + copy;
      return;
    case 1:
      text_ = "bit " + std::to_string(y) + "," + operand;
      return;
    case 2:
      text_ = "res " + std::to_string(y) + "," + operand + copy;
      return;
    default:
      text_ = "set " + std::to_string(y) + "," + operand + copy;
      return;
  }
}

// ED op: the prefix before ED, if any, is ignored by the CPU.
void Decoder::Ed(uint8_t op) {
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  if ((op >> 6) == 1) return EdMain(y, z);
  if ((op >> 6) == 2 && z <= 3 && y >= 4) {
    text_ = std::string(kBlockOperations[y - 4][z]);
    // A repeating form that goes on steps back onto its ED byte.
    if (y >= 6) Transfer(Flow::kLoop, uint16_t(pc_ - 2));
    return;
  }
  text_ = "defb $ED," + Hex8(op);  // a two-byte no-operation
}

// ED 40-7F.
void Decoder::EdMain(int y, int z) {
  const int p = y >> 1;
  const bool q = (y & 1) != 0;
  switch (z) {
    case 0:
      text_ = y == 6 ? "in f,(c)" : "in " + std::string(kRegisters[y]) + ",(c)";
      return;
    case 1:
      text_ = y == 6 ? "out (c),0" : "out (c)," + std::string(kRegisters[y]);
      return;
    case 2:
      text_ = (q ? "adc hl," : "sbc hl,") + std::string(kPairs[p]);
      return;
    case 3:
      text_ =
          q ? "ld " + std::string(kPairs[p]) + ",(" + Word() + ")" : "ld (" + Word() + ")," + std::string(kPairs[p]);
      return;
    case 4:
      text_ = "neg";
      return;
    case 5:
      text_ = y == 1 ? "reti" : "retn";
      flow_ = Flow::kReturn;
      return;
    case 6:
      text_ = std::string("im ") + kInterruptModes[y];
      return;
    default:
      text_ = y < 6 ? std::string(kSpecialLoads[y]) : "defb $ED," + Hex8(uint8_t(0x40 | y << 3 | z));
      return;
  }
}

class SpanReader : public MemoryReader {
 public:
  SpanReader(uint16_t address, std::span<const uint8_t> bytes) : address_(address), bytes_(bytes) {}
  uint8_t Peek(uint16_t address) const override {
    const auto offset = uint16_t(address - address_);
    return offset < bytes_.size() ? bytes_[offset] : 0;
  }

 private:
  uint16_t address_;
  std::span<const uint8_t> bytes_;
};

}  // namespace

Instruction Disassemble(const MemoryReader& memory, uint16_t address, const AddressNamer* names) {
  Instruction instruction;
  instruction.Address = address;
  int prefixes = 0;
  while (prefixes <= kMaxIgnoredPrefixes && IsPrefix(memory.Peek(uint16_t(address + prefixes)))) prefixes++;
  if (prefixes > kMaxIgnoredPrefixes) {
    instruction.Length = kMaxIgnoredPrefixes;
    instruction.Text = "defb " + ByteList(memory, address, kMaxIgnoredPrefixes);
    return instruction;
  }
  // Only the last prefix counts; the ones before it do nothing.
  const auto opcodeAddress = uint16_t(address + prefixes);
  const Index index = prefixes == 0                                      ? Index::kNone
                      : memory.Peek(uint16_t(opcodeAddress - 1)) == 0xDD ? Index::kIX
                                                                         : Index::kIY;
  Decoder indexed(memory, opcodeAddress, names, index);
  indexed.Run();
  Decoder plain(memory, opcodeAddress, names, Index::kNone);
  Decoder* decoder = &indexed;
  int ignored = prefixes == 0 ? 0 : prefixes - 1;
  if (index != Index::kNone && !indexed.UsedIndex()) {
    plain.Run();
    decoder = &plain;
    ignored = prefixes;
  }
  instruction.Length = uint8_t(prefixes + decoder->Length());
  instruction.Flow = decoder->GetFlow();
  instruction.Target = decoder->Target();
  instruction.Text =
      ignored == 0 ? std::move(decoder->Text()) : "[" + ByteList(memory, address, ignored) + "] " + decoder->Text();
  return instruction;
}

Instruction Disassemble(uint16_t address, std::span<const uint8_t> bytes, const AddressNamer* names) {
  return Disassemble(SpanReader(address, bytes), address, names);
}

bool IsReturnAt(const MemoryReader& memory, uint16_t address) {
  int prefixes = 0;
  while (prefixes <= kMaxIgnoredPrefixes && IsPrefix(memory.Peek(uint16_t(address + prefixes)))) prefixes++;
  if (prefixes > kMaxIgnoredPrefixes) return false;
  const uint8_t op = memory.Peek(uint16_t(address + prefixes));
  // RET, RET cc; RETN, RETI and their mirrors (ED 45 to ED 7D).
  if (op == 0xC9 || (op & 0xC7) == 0xC0) return true;
  return op == 0xED && (memory.Peek(uint16_t(address + prefixes + 1)) & 0xC7) == 0x45;
}

}  // namespace debug
