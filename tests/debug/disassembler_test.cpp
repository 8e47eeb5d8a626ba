// The disassembler against Debian's z80asm and against the CPU: every opcode
// of every prefix group is disassembled, and whatever z80asm can write is
// assembled back by it to the same bytes (one run for all of them); the forms
// it cannot write are checked against their expected text. Each instruction is
// also run on the CPU, whose PC after one step must be where the instruction's
// length, flow and target say. Then the flow of representative instructions
// and the names a namer gives.
#include "debug/disassembler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "z80/cpu.h"

namespace {

using debug::Disassemble;
using debug::Flow;

constexpr uint16_t kOrigin = 0x8000;

std::string HexBytes(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X ", byte);
    text += digits;
  }
  return text;
}

// A prefix group: its bytes before the opcode, and whether a displacement
// stands between them and the opcode (DD CB d op).
struct Group {
  const char* Name;
  std::vector<uint8_t> Prefix;
  bool DisplacementFirst = false;
};

const std::vector<Group> kGroups = {
    {"unprefixed", {}},
    {"CB", {0xCB}},
    {"ED", {0xED}},
    {"DD", {0xDD}},
    {"FD", {0xFD}},
    {"DD CB", {0xDD, 0xCB}, true},
    {"FD CB", {0xFD, 0xCB}, true},
};

// Opcode `op` of a group with operand bytes that vary with the opcode, so
// that displacements, immediates and relative jumps come both positive and
// negative; four operand bytes cover every instruction.
std::vector<uint8_t> Encode(const Group& group, uint8_t op) {
  std::vector<uint8_t> bytes = group.Prefix;
  const auto first = uint8_t(op ^ 0xA5);
  if (group.DisplacementFirst) {
    bytes.push_back(first);
    bytes.push_back(op);
  } else {
    bytes.push_back(op);
  }
  for (uint8_t operand : {first, uint8_t(op + 0x3C), uint8_t(0x00), uint8_t(0x00)}) bytes.push_back(operand);
  return bytes;
}

// The unprefixed opcodes in which DD or FD turns HL, H, L or (HL) into the
// index register, its halves or (IX+d)/(IY+d); before any other opcode the
// prefix does nothing.
bool UsesIndex(uint8_t op) {
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  const auto isHl = [](int r) { return r == 4 || r == 5 || r == 6; };
  if (op >= 0x40 && op < 0x80) return op != 0x76 && (isHl(y) || isHl(z));
  if (op >= 0x80 && op < 0xC0) return isHl(z);
  for (uint8_t user : {0x09, 0x19, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2A, 0x2B, 0x2C,
                       0x2D, 0x2E, 0x34, 0x35, 0x36, 0x39, 0xCB, 0xE1, 0xE3, 0xE5, 0xE9, 0xF9}) {
    if (op == user) return true;
  }
  return false;
}

// Forms whose text z80asm 1.8 cannot read back as the same bytes, each with
// the reason. Three whole families are checked by rule further down, and
// appear here by a few members only: a DD/FD before an opcode that ignores it,
// the register copies of DD CB d op and the DD CB d BIT mirrors.
struct Unassemblable {
  std::vector<uint8_t> Bytes;  // the whole instruction
  const char* Text;
  const char* Why;
};

constexpr const char* kNoIncDecHalves = "z80asm has no INC or DEC of an index half";
constexpr const char* kNoLdAHalf = "z80asm refuses LD A,IXH/IXL/IYH/IYL";
constexpr const char* kSwapsHalves = "z80asm 1.8 swaps IXH and IXL (IYH and IYL) in the ALU operations";
constexpr const char* kMirror = "a mirror: z80asm writes the documented encoding";
constexpr const char* kCopy = "z80asm drops the register copy of the indexed rotations, RES and SET";
constexpr const char* kIgnoredPrefix = "the CPU ignores the prefix, which no assembler writes";

const std::vector<Unassemblable> kUnassemblable = {
    {{0xDD, 0x24}, "inc ixh", kNoIncDecHalves},
    {{0xDD, 0x25}, "dec ixh", kNoIncDecHalves},
    {{0xDD, 0x2C}, "inc ixl", kNoIncDecHalves},
    {{0xDD, 0x2D}, "dec ixl", kNoIncDecHalves},
    {{0xFD, 0x24}, "inc iyh", kNoIncDecHalves},
    {{0xFD, 0x25}, "dec iyh", kNoIncDecHalves},
    {{0xFD, 0x2C}, "inc iyl", kNoIncDecHalves},
    {{0xFD, 0x2D}, "dec iyl", kNoIncDecHalves},
    {{0xDD, 0x7C}, "ld a,ixh", kNoLdAHalf},
    {{0xDD, 0x7D}, "ld a,ixl", kNoLdAHalf},
    {{0xFD, 0x7C}, "ld a,iyh", kNoLdAHalf},
    {{0xFD, 0x7D}, "ld a,iyl", kNoLdAHalf},
    {{0xDD, 0x84}, "add a,ixh", kSwapsHalves},
    {{0xDD, 0x85}, "add a,ixl", kSwapsHalves},
    {{0xDD, 0x8C}, "adc a,ixh", kSwapsHalves},
    {{0xDD, 0x8D}, "adc a,ixl", kSwapsHalves},
    {{0xDD, 0x94}, "sub ixh", kSwapsHalves},
    {{0xDD, 0x95}, "sub ixl", kSwapsHalves},
    {{0xDD, 0x9C}, "sbc a,ixh", kSwapsHalves},
    {{0xDD, 0x9D}, "sbc a,ixl", kSwapsHalves},
    {{0xDD, 0xA4}, "and ixh", kSwapsHalves},
    {{0xDD, 0xA5}, "and ixl", kSwapsHalves},
    {{0xDD, 0xAC}, "xor ixh", kSwapsHalves},
    {{0xDD, 0xAD}, "xor ixl", kSwapsHalves},
    {{0xDD, 0xB4}, "or ixh", kSwapsHalves},
    {{0xDD, 0xB5}, "or ixl", kSwapsHalves},
    {{0xDD, 0xBC}, "cp ixh", kSwapsHalves},
    {{0xDD, 0xBD}, "cp ixl", kSwapsHalves},
    {{0xFD, 0x84}, "add a,iyh", kSwapsHalves},
    {{0xFD, 0x85}, "add a,iyl", kSwapsHalves},
    {{0xFD, 0x8C}, "adc a,iyh", kSwapsHalves},
    {{0xFD, 0x8D}, "adc a,iyl", kSwapsHalves},
    {{0xFD, 0x94}, "sub iyh", kSwapsHalves},
    {{0xFD, 0x95}, "sub iyl", kSwapsHalves},
    {{0xFD, 0x9C}, "sbc a,iyh", kSwapsHalves},
    {{0xFD, 0x9D}, "sbc a,iyl", kSwapsHalves},
    {{0xFD, 0xA4}, "and iyh", kSwapsHalves},
    {{0xFD, 0xA5}, "and iyl", kSwapsHalves},
    {{0xFD, 0xAC}, "xor iyh", kSwapsHalves},
    {{0xFD, 0xAD}, "xor iyl", kSwapsHalves},
    {{0xFD, 0xB4}, "or iyh", kSwapsHalves},
    {{0xFD, 0xB5}, "or iyl", kSwapsHalves},
    {{0xFD, 0xBC}, "cp iyh", kSwapsHalves},
    {{0xFD, 0xBD}, "cp iyl", kSwapsHalves},
    {{0xED, 0x4C}, "neg", kMirror},
    {{0xED, 0x54}, "neg", kMirror},
    {{0xED, 0x5C}, "neg", kMirror},
    {{0xED, 0x64}, "neg", kMirror},
    {{0xED, 0x6C}, "neg", kMirror},
    {{0xED, 0x74}, "neg", kMirror},
    {{0xED, 0x7C}, "neg", kMirror},
    {{0xED, 0x55}, "retn", kMirror},
    {{0xED, 0x5D}, "retn", kMirror},
    {{0xED, 0x65}, "retn", kMirror},
    {{0xED, 0x6D}, "retn", kMirror},
    {{0xED, 0x75}, "retn", kMirror},
    {{0xED, 0x7D}, "retn", kMirror},
    {{0xED, 0x4E}, "im 0", kMirror},
    {{0xED, 0x66}, "im 0", kMirror},
    {{0xED, 0x6E}, "im 0", kMirror},
    {{0xED, 0x76}, "im 1", kMirror},
    {{0xED, 0x7E}, "im 2", kMirror},
    {{0xED, 0x63, 0x34, 0x12}, "ld ($1234),hl", kMirror},
    {{0xED, 0x6B, 0x34, 0x12}, "ld hl,($1234)", kMirror},
    {{0xDD, 0xCB, 0x05, 0x40}, "bit 0,(ix+$05)", kMirror},
    {{0xFD, 0xCB, 0xFD, 0x7F}, "bit 7,(iy-$03)", kMirror},
    {{0xDD, 0xCB, 0x05, 0x00}, "rlc (ix+$05),b", kCopy},
    {{0xDD, 0xCB, 0x80, 0x37}, "sli (ix-$80),a", kCopy},
    {{0xFD, 0xCB, 0x7F, 0x85}, "res 0,(iy+$7F),l", kCopy},
    {{0xFD, 0xCB, 0x00, 0xFC}, "set 7,(iy+$00),h", kCopy},
    {{0xDD, 0x00}, "[$DD] nop", kIgnoredPrefix},
    {{0xFD, 0xC3, 0x34, 0x12}, "[$FD] jp $1234", kIgnoredPrefix},
    {{0xDD, 0xED, 0xB0}, "[$DD] ldir", kIgnoredPrefix},
    {{0xDD, 0xEB}, "[$DD] ex de,hl", kIgnoredPrefix},
    {{0xFD, 0x76}, "[$FD] halt", kIgnoredPrefix},
    // In a run of prefixes only the last counts.
    {{0xDD, 0xFD, 0x21, 0x34, 0x12}, "[$DD] ld iy,$1234", kIgnoredPrefix},
    {{0xFD, 0xDD, 0xCB, 0x05, 0x06}, "[$FD] rlc (ix+$05)", kIgnoredPrefix},
    {{0xDD, 0xDD, 0xFD, 0x00}, "[$DD,$DD,$FD] nop", kIgnoredPrefix},
};

// Whether opcode `op` of a group with one prefix has its form in the table
// (both used by the round trip through z80asm, where there is one).
[[maybe_unused]] bool IsUnassemblable(const Group& group, uint8_t op) {
  for (const Unassemblable& form : kUnassemblable) {
    if (group.Prefix.size() == 1 && form.Bytes[0] == group.Prefix[0] && form.Bytes[1] == op) return true;
  }
  return false;
}

// The families checked by rule: an ignored prefix, and DD CB d op with a
// register field other than 6.
[[maybe_unused]] bool IsCheckedByRule(const Group& group, uint8_t op) {
  if (group.DisplacementFirst) return (op & 7) != 6;
  return group.Prefix.size() == 1 && group.Prefix[0] != 0xCB && group.Prefix[0] != 0xED && !UsesIndex(op);
}

TEST(DisassemblerTest, UnassemblableFormsReadAsExpected) {
  for (const Unassemblable& form : kUnassemblable) {
    SCOPED_TRACE(HexBytes(form.Bytes) + form.Why);
    const debug::Instruction instruction = Disassemble(kOrigin, form.Bytes);
    EXPECT_EQ(instruction.Text, form.Text);
    EXPECT_EQ(instruction.Length, form.Bytes.size());
  }
}

// A prefix the CPU ignores is written before the instruction it belongs to,
// which keeps its flow and its target.
TEST(DisassemblerTest, IgnoredPrefixGoesWithTheInstructionAfterIt) {
  for (uint8_t prefix : {0xDD, 0xFD}) {
    for (int op = 0; op < 256; op++) {
      if (UsesIndex(uint8_t(op)) || op == 0xDD || op == 0xFD) continue;
      const std::vector<uint8_t> plain = Encode(kGroups[0], uint8_t(op));
      std::vector<uint8_t> prefixed = plain;
      prefixed.insert(prefixed.begin(), prefix);
      SCOPED_TRACE(HexBytes(prefixed));
      const debug::Instruction expected = Disassemble(kOrigin + 1, plain);
      const debug::Instruction instruction = Disassemble(kOrigin, prefixed);
      EXPECT_EQ(instruction.Text, (prefix == 0xDD ? "[$DD] " : "[$FD] ") + expected.Text);
      EXPECT_EQ(instruction.Length, expected.Length + 1);
      EXPECT_EQ(instruction.Flow, expected.Flow);
      EXPECT_EQ(instruction.Target, expected.Target);
    }
  }
}

// DD CB d op with a register field other than 6: BIT reads as the plain form,
// the others copy their result into the register.
TEST(DisassemblerTest, IndexedBitOperationsCopyToTheRegisterField) {
  constexpr std::array<const char*, 8> kRegisters = {"b", "c", "d", "e", "h", "l", "", "a"};
  for (const Group& group : {kGroups[5], kGroups[6]}) {
    for (int op = 0; op < 256; op++) {
      if ((op & 7) == 6) continue;
      const std::vector<uint8_t> bytes = Encode(group, uint8_t(op));
      SCOPED_TRACE(HexBytes(bytes));
      std::vector<uint8_t> plainBytes = bytes;
      plainBytes[3] = uint8_t((op & ~7) | 6);
      const std::string plain = Disassemble(kOrigin, plainBytes).Text;
      const bool bit = (op >> 6) == 1;
      EXPECT_EQ(Disassemble(kOrigin, bytes).Text, bit ? plain : plain + "," + kRegisters[op & 7]);
    }
  }
}

#ifdef RAIDLINE_Z80ASM
struct Assembled {
  std::vector<uint8_t> Bytes;
  std::string Text;
};

TEST(DisassemblerTest, EveryOpcodeAssemblesBackToItsBytes) {
  std::vector<Assembled> lines;
  auto address = kOrigin;
  for (const Group& group : kGroups) {
    for (int op = 0; op < 256; op++) {
      // The prefixes themselves: their opcodes are the groups.
      if (op == 0xCB && !group.DisplacementFirst && (group.Prefix.empty() || group.Prefix[0] != 0xCB)) continue;
      if (group.Prefix.empty() && (op == 0xDD || op == 0xED || op == 0xFD)) continue;
      if (IsCheckedByRule(group, uint8_t(op)) || IsUnassemblable(group, uint8_t(op))) continue;
      const std::vector<uint8_t> bytes = Encode(group, uint8_t(op));
      const debug::Instruction instruction = Disassemble(address, bytes);
      const std::vector<uint8_t> used(bytes.begin(), bytes.begin() + instruction.Length);
      lines.push_back({used, instruction.Text});
      address = uint16_t(address + instruction.Length);
    }
  }
  ASSERT_GT(lines.size(), 900u);

  testsupport::TempDir dir;
  {
    std::ofstream source(dir.Path("all.asm"));
    source << "org $8000\n";
    for (const Assembled& line : lines) source << "  " << line.Text << "\n";
  }
  const std::string command = std::string("\"") + RAIDLINE_Z80ASM + "\" -o \"" + dir.Path("all.bin") + "\" \"" +
                              dir.Path("all.asm") + "\" 2> \"" + dir.Path("errors.txt") + "\"";
  if (std::system(command.c_str()) != 0) {
    const std::vector<uint8_t> errors = testsupport::ReadFile(dir.Path("errors.txt"));
    FAIL() << "z80asm refused the listing (line 1 is the org):\n" << std::string(errors.begin(), errors.end());
  }
  const std::vector<uint8_t> assembled = testsupport::ReadFile(dir.Path("all.bin"));
  size_t offset = 0;
  for (const Assembled& line : lines) {
    ASSERT_LE(offset + line.Bytes.size(), assembled.size()) << line.Text;
    const std::span<const uint8_t> got(assembled.data() + offset, line.Bytes.size());
    EXPECT_EQ(HexBytes(got), HexBytes(line.Bytes)) << line.Text;
    if (HexBytes(got) != HexBytes(line.Bytes)) break;  // the rest is shifted
    offset += line.Bytes.size();
  }
  EXPECT_EQ(offset, assembled.size());
}
#else
TEST(DisassemblerTest, EveryOpcodeAssemblesBackToItsBytes) { GTEST_SKIP() << "z80asm was not found"; }
#endif

// Plain RAM; every port reads 0.
class Ram : public z80::Bus {
 public:
  std::array<uint8_t, 65536> Bytes{};
  uint8_t Read(uint16_t address) override { return Bytes[address]; }
  void Write(uint16_t address, uint8_t value) override { Bytes[address] = value; }
  uint8_t In(uint16_t) override { return 0; }
  void Out(uint16_t, uint8_t) override {}
};

// One step of the CPU from the instruction ends where its length, flow and
// target say. F = 0 takes NZ, NC, PO and P and leaves Z, C, PE and M; B = 0
// makes DJNZ, INIR and OTIR go round again and BC = 1 stops the other
// repeating block instructions.
TEST(DisassemblerTest, TheCpuStepsWhereTheInstructionSays) {
  constexpr uint16_t kReturnAddress = 0x2468;
  std::vector<Group> groups = kGroups;
  groups.push_back({"DD FD", {0xDD, 0xFD}});
  groups.push_back({"FD DD CB", {0xFD, 0xDD, 0xCB}, true});
  groups.push_back({"DD ED", {0xDD, 0xED}});
  Ram ram;
  for (const Group& group : groups) {
    for (int op = 0; op < 256; op++) {
      const std::vector<uint8_t> bytes = Encode(group, uint8_t(op));
      SCOPED_TRACE(HexBytes(bytes));
      const debug::Instruction instruction = Disassemble(kOrigin, bytes);
      ASSERT_LE(instruction.Length, bytes.size());
      std::fill(ram.Bytes.begin() + kOrigin, ram.Bytes.begin() + kOrigin + 16, 0);
      std::copy(bytes.begin(), bytes.end(), ram.Bytes.begin() + kOrigin);
      ram.Bytes[0x7000] = uint8_t(kReturnAddress);
      ram.Bytes[0x7001] = uint8_t(kReturnAddress >> 8);
      z80::CPU cpu;
      cpu.Reset();
      cpu.bus = &ram;
      cpu.PC = kOrigin;
      cpu.F = 0;
      cpu.B = 0;
      cpu.C = 1;
      cpu.H = 0x40;
      cpu.L = 0x00;
      cpu.IX = 0x5000;
      cpu.IY = 0x6000;
      cpu.SP = 0x7000;
      cpu.Step();
      const auto next = uint16_t(kOrigin + instruction.Length);
      const bool toTarget = instruction.Target.has_value() && cpu.PC == *instruction.Target;
      switch (instruction.Flow) {
        case Flow::kNext:
          EXPECT_EQ(cpu.PC, next);
          break;
        case Flow::kHalt:
          EXPECT_EQ(cpu.PC, next - 1);
          break;
        case Flow::kJump:
        case Flow::kCall:
        case Flow::kRestart:
          if (instruction.Target.has_value()) {
            EXPECT_EQ(cpu.PC, *instruction.Target);
          } else {
            EXPECT_TRUE(cpu.PC == 0x4000 || cpu.PC == 0x5000 || cpu.PC == 0x6000) << cpu.PC;
          }
          break;
        case Flow::kConditionalJump:
        case Flow::kConditionalCall:
        case Flow::kLoop:
          EXPECT_TRUE(cpu.PC == next || toTarget) << cpu.PC;
          break;
        case Flow::kReturn:
          EXPECT_EQ(cpu.PC, kReturnAddress);
          break;
        case Flow::kConditionalReturn:
          EXPECT_TRUE(cpu.PC == next || cpu.PC == kReturnAddress) << cpu.PC;
          break;
      }
    }
  }
}

struct FlowCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  const char* Text;
  debug::Flow Flow;
  std::optional<uint16_t> Target;
};

// At $8000.
const std::vector<FlowCase> kFlowCases = {
    {"Call", {0xCD, 0x34, 0x12}, "call $1234", Flow::kCall, 0x1234},
    {"CallCondition", {0xDC, 0x34, 0x12}, "call c,$1234", Flow::kConditionalCall, 0x1234},
    {"Restart", {0xFF}, "rst $38", Flow::kRestart, 0x0038},
    {"Jump", {0xC3, 0xFF, 0xFF}, "jp $FFFF", Flow::kJump, 0xFFFF},
    {"JumpCondition", {0xEA, 0x00, 0x00}, "jp pe,$0000", Flow::kConditionalJump, 0x0000},
    {"RelativeBackward", {0x18, 0x80}, "jr $7F82", Flow::kJump, 0x7F82},
    {"RelativeOnItself", {0x18, 0xFE}, "jr $8000", Flow::kJump, 0x8000},
    {"RelativeCondition", {0x38, 0x7F}, "jr c,$8081", Flow::kConditionalJump, 0x8081},
    {"Djnz", {0x10, 0xFC}, "djnz $7FFE", Flow::kLoop, 0x7FFE},
    {"Ldir", {0xED, 0xB0}, "ldir", Flow::kLoop, 0x8000},
    {"Otdr", {0xED, 0xBB}, "otdr", Flow::kLoop, 0x8000},
    {"LdirAfterIgnoredPrefix", {0xFD, 0xED, 0xB0}, "[$FD] ldir", Flow::kLoop, 0x8001},
    {"Ldi", {0xED, 0xA0}, "ldi", Flow::kNext, std::nullopt},
    {"Return", {0xC9}, "ret", Flow::kReturn, std::nullopt},
    {"ReturnCondition", {0xC0}, "ret nz", Flow::kConditionalReturn, std::nullopt},
    {"ReturnFromInterrupt", {0xED, 0x4D}, "reti", Flow::kReturn, std::nullopt},
    {"ReturnFromNmi", {0xED, 0x45}, "retn", Flow::kReturn, std::nullopt},
    {"JumpHl", {0xE9}, "jp (hl)", Flow::kJump, std::nullopt},
    {"JumpIy", {0xFD, 0xE9}, "jp (iy)", Flow::kJump, std::nullopt},
    {"Halt", {0x76}, "halt", Flow::kHalt, std::nullopt},
    {"StoreIndexed", {0xDD, 0x36, 0xFD, 0x3C}, "ld (ix-$03),$3C", Flow::kNext, std::nullopt},
    {"LoadLongForm", {0xED, 0x4B, 0x34, 0x12}, "ld bc,($1234)", Flow::kNext, std::nullopt},
    {"InFlags", {0xED, 0x70}, "in f,(c)", Flow::kNext, std::nullopt},
    {"OutZero", {0xED, 0x71}, "out (c),0", Flow::kNext, std::nullopt},
    {"EdNoOperation", {0xED, 0x00}, "defb $ED,$00", Flow::kNext, std::nullopt},
    {"ShiftLeftSettingBit0", {0xCB, 0x37}, "sli a", Flow::kNext, std::nullopt},
};

TEST(DisassemblerTest, LengthFlowAndTarget) {
  for (const FlowCase& c : kFlowCases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = c.Bytes;
    bytes.resize(8, 0x00);
    const debug::Instruction instruction = Disassemble(kOrigin, bytes);
    EXPECT_EQ(instruction.Address, kOrigin);
    EXPECT_EQ(instruction.Text, c.Text);
    EXPECT_EQ(instruction.Length, c.Bytes.size());
    EXPECT_EQ(instruction.Flow, c.Flow);
    EXPECT_EQ(instruction.Target, c.Target);
  }
}

// The whole address space, for the instructions that run past its end.
class Memory : public debug::MemoryReader {
 public:
  std::array<uint8_t, 65536> Bytes{};
  uint8_t Peek(uint16_t address) const override { return Bytes[address]; }
};

TEST(DisassemblerTest, ReadingWrapsAtTheEndOfMemory) {
  Memory memory;
  memory.Bytes[0xFFFF] = 0xC3;  // jp $1234, its operand at $0000
  memory.Bytes[0x0000] = 0x34;
  memory.Bytes[0x0001] = 0x12;
  const debug::Instruction jump = Disassemble(memory, 0xFFFF);
  EXPECT_EQ(jump.Text, "jp $1234");
  EXPECT_EQ(jump.Length, 3);

  memory.Bytes[0xFFFE] = 0x18;  // jr +4 from $0000
  memory.Bytes[0xFFFF] = 0x04;
  EXPECT_EQ(Disassemble(memory, 0xFFFE).Target, 0x0004);
}

// The quick test for returns agrees with the whole decoding on every first
// two bytes, alone and after one, two and more prefixes than are shown.
TEST(DisassemblerTest, IsReturnAtAgreesWithTheFlow) {
  Memory memory;
  for (int prefixes : {0, 1, 2, debug::kMaxIgnoredPrefixes + 1}) {
    for (int word = 0; word < 0x10000; word++) {
      std::vector<uint8_t> bytes(static_cast<size_t>(prefixes), word & 1 ? 0xDD : 0xFD);
      bytes.push_back(static_cast<uint8_t>(word >> 8));
      bytes.push_back(static_cast<uint8_t>(word));
      bytes.resize(bytes.size() + 4, 0x00);
      const debug::Flow flow = Disassemble(kOrigin, bytes).Flow;
      const bool returns = flow == debug::Flow::kReturn || flow == debug::Flow::kConditionalReturn;
      std::copy(bytes.begin(), bytes.end(), memory.Bytes.begin() + kOrigin);
      ASSERT_EQ(debug::IsReturnAt(memory, kOrigin), returns) << prefixes << " prefixes, then " << std::hex << word;
    }
  }
}

// A run of prefixes longer than the disassembler shows at once is data.
TEST(DisassemblerTest, LongRunOfPrefixesIsShownAsData) {
  std::vector<uint8_t> bytes(debug::kMaxIgnoredPrefixes + 1, 0xDD);
  bytes.push_back(0x00);
  const debug::Instruction data = Disassemble(kOrigin, bytes);
  EXPECT_EQ(data.Length, debug::kMaxIgnoredPrefixes);
  EXPECT_EQ(data.Flow, Flow::kNext);
  EXPECT_EQ(data.Text.substr(0, 14), "defb $DD,$DD,$");
  // One prefix fewer fits with its instruction.
  bytes.erase(bytes.begin());
  const debug::Instruction last = Disassemble(kOrigin, bytes);
  EXPECT_EQ(last.Length, debug::kMaxIgnoredPrefixes + 1);
  EXPECT_EQ(last.Text.substr(last.Text.size() - 5), "] nop");
  // The CPU steps as far in both.
  for (const int prefixes : {debug::kMaxIgnoredPrefixes + 1, debug::kMaxIgnoredPrefixes}) {
    Ram ram;
    std::fill_n(ram.Bytes.begin() + kOrigin, prefixes, 0xDD);
    z80::CPU cpu;
    cpu.Reset();
    cpu.bus = &ram;
    cpu.PC = kOrigin;
    cpu.Step();
    const std::span<const uint8_t> memory(ram.Bytes.data() + kOrigin, 32);
    EXPECT_EQ(cpu.PC, kOrigin + Disassemble(kOrigin, memory).Length) << prefixes;
  }
}

class Symbols : public debug::AddressNamer {
 public:
  std::string_view NameOf(uint16_t address) const override {
    const auto found = names_.find(address);
    return found == names_.end() ? std::string_view() : std::string_view(found->second);
  }

 private:
  std::map<uint16_t, std::string> names_ = {
      {0x1234, "table"}, {0x0038, "irq"}, {0x8010, "loop"}, {0x4000, "screen"}, {0x0012, "small"},
  };
};

TEST(DisassemblerTest, NamesReplaceAddresses) {
  struct Case {
    std::vector<uint8_t> Bytes;
    const char* Text;
  };
  const std::vector<Case> cases = {
      {{0xCD, 0x34, 0x12}, "call table"},
      {{0xF4, 0x34, 0x12}, "call p,table"},
      {{0xC2, 0x00, 0x40}, "jp nz,screen"},
      {{0x18, 0x0E}, "jr loop"},
      {{0x10, 0x0E}, "djnz loop"},
      {{0xFF}, "rst irq"},
      {{0xCF}, "rst $08"},
      {{0x21, 0x34, 0x12}, "ld hl,table"},
      {{0xFD, 0x21, 0x00, 0x40}, "ld iy,screen"},
      {{0x31, 0x12, 0x00}, "ld sp,small"},
      {{0x3A, 0x34, 0x12}, "ld a,(table)"},
      {{0x22, 0x00, 0x40}, "ld (screen),hl"},
      {{0xDD, 0x2A, 0x34, 0x12}, "ld ix,(table)"},
      {{0xED, 0x73, 0x34, 0x12}, "ld (table),sp"},
      {{0xC3, 0x35, 0x12}, "jp $1235"},
      // 8-bit values are never names.
      {{0x3E, 0x12}, "ld a,$12"},
      {{0xD3, 0x12}, "out ($12),a"},
      {{0xDD, 0x7E, 0x12}, "ld a,(ix+$12)"},
  };
  const Symbols symbols;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    std::vector<uint8_t> bytes = c.Bytes;
    bytes.resize(4, 0x00);
    EXPECT_EQ(Disassemble(kOrigin, bytes, &symbols).Text, c.Text);
  }
}

}  // namespace
