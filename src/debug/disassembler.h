#pragma once

// The Z80 disassembler: one instruction at a time, every opcode of every
// prefix group (undocumented ones included), written in the syntax of Debian's
// z80asm wherever that assembler has one, with what the instruction does to
// the flow of the program, for stepping over and out.
//
// An instruction is what the CPU runs in one Step, so that stepping from one
// instruction to the next lines up with the CPU's PC. The CPU fetches a run of
// DD/FD prefixes together with the instruction after them, and only the last
// prefix counts; a prefix before an instruction that uses neither HL, H, L nor
// (HL) (DD 00, DD ED B0, DD C3 nn nn...) does nothing. Such ignored prefixes
// belong to the instruction after them and are written in brackets before its
// text, which keeps its flow and target: DD FD 21 34 12 is
// "[$DD] ld iy,$1234" (5 bytes), DD C9 is "[$DD] ret" (2 bytes, a return). A
// run of more than kMaxIgnoredPrefixes prefixes is shown that many at a time as
// data ("defb $DD,$DD,..."), though the CPU runs it whole.
//
// Texts z80asm 1.8 cannot read back as the same bytes:
// - the ignored prefixes above;
// - INC and DEC of IXH, IXL, IYH and IYL ("inc ixh"): z80asm has no such form;
// - LD A,IXH, LD A,IXL, LD A,IYH and LD A,IYL: z80asm refuses them;
// - the ALU operations on the index halves ("add a,ixh", DD 84): z80asm swaps
//   the high and the low half;
// - the register copies of the indexed rotations, shifts, RES and SET
//   (DD CB d 00 is "rlc (ix+d),b"): z80asm drops the ",b";
// - DD CB d 40-7F with a register field other than 6, BIT mirrors, written as
//   plain "bit n,(ix+d)";
// - the ED mirrors, written as their documented twins: NEG (ED 4C, 54, 5C...),
//   RETN (ED 55, 5D, 65...), IM 0/1/2 (ED 4E, 66, 6E, 76, 7E; 4E and 6E select
//   mode 0, as on the CPU), ED 63 "ld (nn),hl" and ED 6B "ld hl,(nn)".
// The ED opcodes that do nothing (ED 00-3F, 77, 7F, 80-9F, the gaps between
// the block instructions, C0-FF) are written as data, "defb $ED,$xx", which
// does read back as the same bytes. z80asm's own spellings: "sli" for the
// shift left that sets bit 0 (CB 30-37), "in f,(c)" (ED 70), "out (c),0"
// (ED 71).
//
// Numbers are hexadecimal with uppercase digits: "$1234", "$05", displacements
// "(ix+$05)", "(iy-$03)"; relative jumps are written with their absolute
// target. With an AddressNamer, every 16-bit address operand that has a name
// is written with it: jump, call and restart targets, "(nn)" memory operands
// and 16-bit immediates ("ld hl,table"); 8-bit values and ports never are.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "debug/address_namer.h"
#include "z80/cpu.h"

namespace debug {

// What an instruction does to the flow of the program.
enum class Flow : uint8_t {
  kNext,             // goes on with the next instruction
  kJump,             // JP, JR, JP (HL)/(IX)/(IY)
  kConditionalJump,  // JP cc, JR cc
  kCall,
  kConditionalCall,
  kRestart,  // RST
  kReturn,   // RET, RETI, RETN and its mirrors
  kConditionalReturn,
  kLoop,  // DJNZ, and LDIR, LDDR, CPIR, CPDR, INIR, INDR, OTIR, OTDR: back while the count lasts
  kHalt,  // the CPU stays on the HALT byte (the instruction's last) until an interrupt
};

struct Instruction {
  uint16_t Address = 0;
  // The bytes the CPU consumes in one Step: 1 to 4, more with ignored prefixes.
  uint8_t Length = 0;
  debug::Flow Flow = debug::Flow::kNext;
  // Where a jump, call, restart or loop goes when the instruction fixes it
  // (not JP (HL) nor a return). A repeating block instruction goes back to its
  // own ED byte.
  std::optional<uint16_t> Target;
  std::string Text;  // "ld a,(ix+$05)": lowercase, one space after the mnemonic
};

// The 64 KiB address space as the disassembler reads it: without side effects
// on the machine.
class MemoryReader {
 public:
  virtual ~MemoryReader() = default;
  virtual uint8_t Peek(uint16_t address) const = 0;
};

// The longest run of DD/FD prefixes shown with the instruction after it: the
// most the CPU runs in one step. A longer run is shown as data, that many
// bytes at a time.
inline constexpr int kMaxIgnoredPrefixes = z80::kMaxPrefixRun;

// The instruction at `address`; reading wraps around at the end of memory.
Instruction Disassemble(const MemoryReader& memory, uint16_t address, const AddressNamer* names = nullptr);

// The instruction whose bytes are `bytes`, from its first on, at `address`.
// Four bytes hold any instruction but those after a run of prefixes (one more
// byte for each); bytes past the end of `bytes` read as 0.
Instruction Disassemble(uint16_t address, std::span<const uint8_t> bytes, const AddressNamer* names = nullptr);

// Whether the instruction at address returns, conditionally or not (its
// Flow is kReturn or kConditionalReturn), read without its text: what a step
// out asks before every instruction, allocating nothing.
bool IsReturnAt(const MemoryReader& memory, uint16_t address);

}  // namespace debug
