// The stepping loop with its prefix handling, and the opcode table of the
// unprefixed instructions and their DD/FD (IX/IY) forms.

#include "z80/cpu.h"
#include "z80/decode.h"
#include "z80/instructions.h"

namespace z80 {

// One case per opcode, each naming its instruction; the register, pair,
// condition and operation arguments are constants, so each case inlines to
// just its own work. Under DD/FD, `prefix` turns HL, H, L and (HL) into the
// index register, its halves and (IX+d)/(IY+d).
[[gnu::always_inline]] inline void CPU::Exec(uint8_t op, Prefix prefix) {
  using enum Reg;
  using enum Pair;
  using enum Cond;
  using enum AluOp;
  // clang-format off
  switch (op) {
    // Loads, 16-bit arithmetic, INC and DEC, relative jumps, the accumulator rotations.
    case 0x00: return Nop();
    // The prefix is passed even where it changes nothing: DD 01 still loads BC, since only HL and
    // its halves are redirected.
    case 0x01: return LdRrNn(kBC, prefix);
    case 0x02: return LdMemRrA(kBC);
    case 0x03: return IncRr(kBC, prefix);
    case 0x04: return IncR(kB, prefix);
    case 0x05: return DecR(kB, prefix);
    case 0x06: return LdRN(kB, prefix);
    // The bit leaving one end comes back at the other and also lands in carry: A = 0x81 becomes
    // 0x03 with carry set. RLA at 0x17 feeds in the old carry instead, giving 0x02 or 0x03.
    case 0x07: return Rlca();
    case 0x08: return ExAfAf();
    case 0x09: return AddHlRr(kBC, prefix);
    case 0x0A: return LdAMemRr(kBC);
    case 0x0B: return DecRr(kBC, prefix);
    case 0x0C: return IncR(kC, prefix);
    case 0x0D: return DecR(kC, prefix);
    case 0x0E: return LdRN(kC, prefix);
    case 0x0F: return Rrca();
    // B is decremented before the test, so entering a loop with B = 0 wraps to 255 and runs it 256
    // times. The flags are left as they were.
    case 0x10: return Djnz();
    case 0x11: return LdRrNn(kDE, prefix);
    case 0x12: return LdMemRrA(kDE);
    case 0x13: return IncRr(kDE, prefix);
    case 0x14: return IncR(kD, prefix);
    case 0x15: return DecR(kD, prefix);
    case 0x16: return LdRN(kD, prefix);
    case 0x17: return Rla();
    // The offset is signed and is added once PC is past it: 18 FE at 0x0100 gives 0x0102 - 2, a
    // jump to itself.
    case 0x18: return Jr();
    case 0x19: return AddHlRr(kDE, prefix);
    case 0x1A: return LdAMemRr(kDE);
    case 0x1B: return DecRr(kDE, prefix);
    case 0x1C: return IncR(kE, prefix);
    case 0x1D: return DecR(kE, prefix);
    case 0x1E: return LdRN(kE, prefix);
    case 0x1F: return Rra();
    case 0x20: return JrCc(kNonZero);
    // The cost added here is the unprefixed one. Execute has already charged 4 for each prefix, so
    // LD IX,nn comes to 4 + 10 = 14.
    case 0x21: return LdRrNn(kHL, prefix);
    case 0x22: return LdMemNnHl(prefix);
    case 0x23: return IncRr(kHL, prefix);
    case 0x24: return IncR(kH, prefix);
    case 0x25: return DecR(kH, prefix);
    case 0x26: return LdRN(kH, prefix);
    // Corrects A to packed decimal after an addition or subtraction, using N to pick the
    // direction. 0x15 + 0x27 leaves 0x3C; the low digit is above 9, so 6 is added and A becomes
    // 0x42. For 0x9A both digits need correcting: 0x9A + 0x66 wraps to 0x00 and carry is set.
    case 0x27: return Daa();
    case 0x28: return JrCc(kZero);
    // The prefix replaces HL on both sides, so DD 29 is ADD IX,IX; no opcode here adds HL to an
    // index register.
    case 0x29: return AddHlRr(kHL, prefix);
    case 0x2A: return LdHlMemNn(prefix);
    case 0x2B: return DecRr(kHL, prefix);
    case 0x2C: return IncR(kL, prefix);
    case 0x2D: return DecR(kL, prefix);
    case 0x2E: return LdRN(kL, prefix);
    case 0x2F: return Cpl();
    case 0x30: return JrCc(kNoCarry);
    case 0x31: return LdRrNn(kSP, prefix);
    case 0x32: return LdMemNnA();
    case 0x33: return IncRr(kSP, prefix);
    // The address is worked out once and used for both the read and the write. Working it out
    // again under a prefix would take another displacement byte from the instruction stream.
    case 0x34: return IncMem(prefix);
    case 0x35: return DecMem(prefix);
    case 0x36: return LdMemN(prefix);
    case 0x37: return Scf();
    case 0x38: return JrCc(kCarry);
    case 0x39: return AddHlRr(kSP, prefix);
    case 0x3A: return LdAMemNn();
    case 0x3B: return DecRr(kSP, prefix);
    case 0x3C: return IncR(kA, prefix);
    case 0x3D: return DecR(kA, prefix);
    case 0x3E: return LdRN(kA, prefix);
    case 0x3F: return Ccf();
    // LD r,r' and HALT.
    case 0x40: return LdRR(kB, kB, prefix);
    // Opcodes 0x40 to 0x7F are 01 ddd sss, with registers numbered B, C, D, E, H, L, (HL), A from
    // 0. 0x41 is 01 000 001, so destination 0 is B and source 1 is C.
    case 0x41: return LdRR(kB, kC, prefix);
    case 0x42: return LdRR(kB, kD, prefix);
    case 0x43: return LdRR(kB, kE, prefix);
    case 0x44: return LdRR(kB, kH, prefix);
    case 0x45: return LdRR(kB, kL, prefix);
    case 0x46: return LdRMem(kB, prefix);
    case 0x47: return LdRR(kB, kA, prefix);
    case 0x48: return LdRR(kC, kB, prefix);
    case 0x49: return LdRR(kC, kC, prefix);
    case 0x4A: return LdRR(kC, kD, prefix);
    case 0x4B: return LdRR(kC, kE, prefix);
    case 0x4C: return LdRR(kC, kH, prefix);
    case 0x4D: return LdRR(kC, kL, prefix);
    case 0x4E: return LdRMem(kC, prefix);
    case 0x4F: return LdRR(kC, kA, prefix);
    case 0x50: return LdRR(kD, kB, prefix);
    case 0x51: return LdRR(kD, kC, prefix);
    case 0x52: return LdRR(kD, kD, prefix);
    case 0x53: return LdRR(kD, kE, prefix);
    case 0x54: return LdRR(kD, kH, prefix);
    case 0x55: return LdRR(kD, kL, prefix);
    case 0x56: return LdRMem(kD, prefix);
    case 0x57: return LdRR(kD, kA, prefix);
    case 0x58: return LdRR(kE, kB, prefix);
    case 0x59: return LdRR(kE, kC, prefix);
    case 0x5A: return LdRR(kE, kD, prefix);
    case 0x5B: return LdRR(kE, kE, prefix);
    case 0x5C: return LdRR(kE, kH, prefix);
    case 0x5D: return LdRR(kE, kL, prefix);
    case 0x5E: return LdRMem(kE, prefix);
    case 0x5F: return LdRR(kE, kA, prefix);
    case 0x60: return LdRR(kH, kB, prefix);
    case 0x61: return LdRR(kH, kC, prefix);
    case 0x62: return LdRR(kH, kD, prefix);
    case 0x63: return LdRR(kH, kE, prefix);
    case 0x64: return LdRR(kH, kH, prefix);
    case 0x65: return LdRR(kH, kL, prefix);
    // Under DD this loads the real H from (IX+d), while its neighbour 0x65 loads IXH from IXL. A
    // memory operand uses up the prefix, leaving the register side alone.
    case 0x66: return LdRMem(kH, prefix);
    case 0x67: return LdRR(kH, kA, prefix);
    case 0x68: return LdRR(kL, kB, prefix);
    case 0x69: return LdRR(kL, kC, prefix);
    case 0x6A: return LdRR(kL, kD, prefix);
    case 0x6B: return LdRR(kL, kE, prefix);
    case 0x6C: return LdRR(kL, kH, prefix);
    case 0x6D: return LdRR(kL, kL, prefix);
    case 0x6E: return LdRMem(kL, prefix);
    case 0x6F: return LdRR(kL, kA, prefix);
    case 0x70: return LdMemR(kB, prefix);
    case 0x71: return LdMemR(kC, prefix);
    case 0x72: return LdMemR(kD, prefix);
    case 0x73: return LdMemR(kE, prefix);
    case 0x74: return LdMemR(kH, prefix);
    case 0x75: return LdMemR(kL, prefix);
    // HALT sits where the pattern would give LD (HL),(HL). It steps PC back by one byte, so after
    // DD 76 PC rests on the 76 and not on the prefix.
    case 0x76: return Halt();
    case 0x77: return LdMemR(kA, prefix);
    case 0x78: return LdRR(kA, kB, prefix);
    case 0x79: return LdRR(kA, kC, prefix);
    case 0x7A: return LdRR(kA, kD, prefix);
    case 0x7B: return LdRR(kA, kE, prefix);
    case 0x7C: return LdRR(kA, kH, prefix);
    case 0x7D: return LdRR(kA, kL, prefix);
    case 0x7E: return LdRMem(kA, prefix);
    case 0x7F: return LdRR(kA, kA, prefix);
    // The ALU on A and a register.
    case 0x80: return AluAR(kAdd, kB, prefix);
    // Opcodes 0x80 to 0xBF are 10 ooo sss, with the operations in the order ADD, ADC, SUB, SBC,
    // AND, XOR, OR, CP. 0x9A is 10 011 010: operation 3 with register 2, SBC A,D.
    case 0x81: return AluAR(kAdd, kC, prefix);
    case 0x82: return AluAR(kAdd, kD, prefix);
    case 0x83: return AluAR(kAdd, kE, prefix);
    case 0x84: return AluAR(kAdd, kH, prefix);
    case 0x85: return AluAR(kAdd, kL, prefix);
    case 0x86: return AluAMem(kAdd, prefix);
    case 0x87: return AluAR(kAdd, kA, prefix);
    case 0x88: return AluAR(kAdc, kB, prefix);
    case 0x89: return AluAR(kAdc, kC, prefix);
    case 0x8A: return AluAR(kAdc, kD, prefix);
    case 0x8B: return AluAR(kAdc, kE, prefix);
    case 0x8C: return AluAR(kAdc, kH, prefix);
    case 0x8D: return AluAR(kAdc, kL, prefix);
    case 0x8E: return AluAMem(kAdc, prefix);
    case 0x8F: return AluAR(kAdc, kA, prefix);
    case 0x90: return AluAR(kSub, kB, prefix);
    case 0x91: return AluAR(kSub, kC, prefix);
    case 0x92: return AluAR(kSub, kD, prefix);
    case 0x93: return AluAR(kSub, kE, prefix);
    case 0x94: return AluAR(kSub, kH, prefix);
    case 0x95: return AluAR(kSub, kL, prefix);
    case 0x96: return AluAMem(kSub, prefix);
    case 0x97: return AluAR(kSub, kA, prefix);
    case 0x98: return AluAR(kSbc, kB, prefix);
    case 0x99: return AluAR(kSbc, kC, prefix);
    case 0x9A: return AluAR(kSbc, kD, prefix);
    case 0x9B: return AluAR(kSbc, kE, prefix);
    case 0x9C: return AluAR(kSbc, kH, prefix);
    case 0x9D: return AluAR(kSbc, kL, prefix);
    case 0x9E: return AluAMem(kSbc, prefix);
    // Subtracting A and the carry from A leaves 0x00 with carry clear or 0xFF with carry set, so
    // this operand is not a no-op.
    case 0x9F: return AluAR(kSbc, kA, prefix);
    case 0xA0: return AluAR(kAnd, kB, prefix);
    case 0xA1: return AluAR(kAnd, kC, prefix);
    case 0xA2: return AluAR(kAnd, kD, prefix);
    case 0xA3: return AluAR(kAnd, kE, prefix);
    case 0xA4: return AluAR(kAnd, kH, prefix);
    case 0xA5: return AluAR(kAnd, kL, prefix);
    case 0xA6: return AluAMem(kAnd, prefix);
    case 0xA7: return AluAR(kAnd, kA, prefix);
    case 0xA8: return AluAR(kXor, kB, prefix);
    case 0xA9: return AluAR(kXor, kC, prefix);
    case 0xAA: return AluAR(kXor, kD, prefix);
    case 0xAB: return AluAR(kXor, kE, prefix);
    case 0xAC: return AluAR(kXor, kH, prefix);
    case 0xAD: return AluAR(kXor, kL, prefix);
    case 0xAE: return AluAMem(kXor, prefix);
    case 0xAF: return AluAR(kXor, kA, prefix);
    case 0xB0: return AluAR(kOr, kB, prefix);
    case 0xB1: return AluAR(kOr, kC, prefix);
    case 0xB2: return AluAR(kOr, kD, prefix);
    case 0xB3: return AluAR(kOr, kE, prefix);
    case 0xB4: return AluAR(kOr, kH, prefix);
    case 0xB5: return AluAR(kOr, kL, prefix);
    case 0xB6: return AluAMem(kOr, prefix);
    case 0xB7: return AluAR(kOr, kA, prefix);
    // CP sets flags as a subtraction would but leaves A unchanged.
    case 0xB8: return AluAR(kCp, kB, prefix);
    case 0xB9: return AluAR(kCp, kC, prefix);
    case 0xBA: return AluAR(kCp, kD, prefix);
    case 0xBB: return AluAR(kCp, kE, prefix);
    case 0xBC: return AluAR(kCp, kH, prefix);
    case 0xBD: return AluAR(kCp, kL, prefix);
    case 0xBE: return AluAMem(kCp, prefix);
    case 0xBF: return AluAR(kCp, kA, prefix);
    // Returns, jumps, calls, the stack, the CB and ED tables, the ALU on A and n, RST.
    case 0xC0: return RetCc(kNonZero);
    case 0xC1: return PopRr(kBC, prefix);
    // Bits 5 to 3 choose the condition, and RET, JP and CALL share the numbering: 0xC0, 0xC2 and
    // 0xC4 all test NZ. JR has only the first four conditions.
    case 0xC2: return JpCcNn(kNonZero);
    case 0xC3: return JpNn();
    case 0xC4: return CallCcNn(kNonZero);
    case 0xC5: return PushRr(kBC, prefix);
    case 0xC6: return AluAN(kAdd);
    // The target is the opcode masked with 0x38: 0xDF gives 0x18. RST pushes the address after its
    // single byte, so RET resumes there.
    case 0xC7: return Rst(0x00);
    case 0xC8: return RetCc(kZero);
    case 0xC9: return Ret();
    case 0xCA: return JpCcNn(kZero);
    // The prefix must be handed on, because in DD CB d op the displacement comes before the final
    // opcode byte.
    case 0xCB: return ExecCB(prefix);
    case 0xCC: return CallCcNn(kZero);
    case 0xCD: return CallNn();
    case 0xCE: return AluAN(kAdc);
    case 0xCF: return Rst(0x08);
    case 0xD0: return RetCc(kNoCarry);
    case 0xD1: return PopRr(kDE, prefix);
    case 0xD2: return JpCcNn(kNoCarry);
    // The latch's low byte wraps without carrying into the high one: with A = 0x12 and n = 0xFF
    // the port is 0x12FF and WZ becomes 0x1200.
    case 0xD3: return OutNA();
    case 0xD4: return CallCcNn(kNoCarry);
    case 0xD5: return PushRr(kDE, prefix);
    case 0xD6: return AluAN(kSub);
    case 0xD7: return Rst(0x10);
    case 0xD8: return RetCc(kCarry);
    case 0xD9: return Exx();
    case 0xDA: return JpCcNn(kCarry);
    // Here the increment does carry: A = 0x12 and n = 0xFF give WZ = 0x1300. WZ is set before the
    // read because the read replaces A.
    case 0xDB: return InAN();
    case 0xDC: return CallCcNn(kCarry);
    // Execute consumes every DD and FD before calling Exec, so arriving here means that loop no
    // longer does its job.
    case 0xDD: return Fatal("DD or FD past the prefix loop");
    case 0xDE: return AluAN(kSbc);
    case 0xDF: return Rst(0x18);
    // PO and PE test the P/V flag, which holds overflow instead of parity after an 8-bit addition
    // or subtraction.
    case 0xE0: return RetCc(kParityOdd);
    case 0xE1: return PopRr(kHL, prefix);
    case 0xE2: return JpCcNn(kParityOdd);
    // The old stack word is read before HL overwrites it, and SP itself does not move.
    case 0xE3: return ExSpHl(prefix);
    case 0xE4: return CallCcNn(kParityOdd);
    case 0xE5: return PushRr(kHL, prefix);
    case 0xE6: return AluAN(kAnd);
    case 0xE7: return Rst(0x20);
    case 0xE8: return RetCc(kParityEven);
    // Despite its usual spelling JP (HL), this reads no memory: PC takes the register value
    // itself, and WZ is left alone.
    case 0xE9: return JpHl(prefix);
    case 0xEA: return JpCcNn(kParityEven);
    case 0xEB: return ExDeHl();
    case 0xEC: return CallCcNn(kParityEven);
    // No prefix is passed, so a DD or FD before ED costs its 4 T-states and has no other effect.
    case 0xED: return ExecED();
    case 0xEE: return AluAN(kXor);
    case 0xEF: return Rst(0x28);
    case 0xF0: return RetCc(kPlus);
    case 0xF1: return PopAf();
    case 0xF2: return JpCcNn(kPlus);
    case 0xF3: return Di();
    case 0xF4: return CallCcNn(kPlus);
    case 0xF5: return PushAf();
    case 0xF6: return AluAN(kOr);
    case 0xF7: return Rst(0x30);
    case 0xF8: return RetCc(kMinus);
    case 0xF9: return LdSpHl(prefix);
    case 0xFA: return JpCcNn(kMinus);
    // EIPending is still set when this step ends and is cleared as the next one starts, which
    // marks the gap in which an interrupt must wait. EI followed by RET can thus return first.
    case 0xFB: return Ei();
    case 0xFC: return CallCcNn(kMinus);
    case 0xFD: return Fatal("DD or FD past the prefix loop");
    case 0xFE: return AluAN(kCp);
    case 0xFF: return Rst(0x38);
  }
  // clang-format on
}

namespace {

// CB and ED are left out because they select other tables through Exec, while DD and FD only
// modify the opcode that follows.
bool IsPrefix(uint8_t op) { return op == 0xDD || op == 0xFD; }

}  // namespace

// One instruction, with the prefixes before it, for Step and Run alike.
[[gnu::always_inline]] inline void CPU::Execute() {
  // Taken before the prefixes add their cycles, so it marks the start of the whole instruction.
  InstructionStart = Cycles;
  // Cleared before anything runs, so a value set during this step, by EI or by a cut prefix run,
  // lasts until the next step.
  EIPending = false;
  if (Halted) {
    // The halted Z80 keeps running NOP cycles (with their refresh) on the spot.
    AdvanceR();
    // Time must pass here too, or Run would never reach its limit while the CPU is halted.
    Cycles += 4;
    return;
  }
  uint8_t op = FetchOpcode();
  Prefix prefix = Prefix::kNone;
  // Each DD/FD prefix is an opcode fetch of its own; the last one decides,
  // so a run cut after kMaxPrefixRun of them goes on alike at the next step.
  for (int run = 1; IsPrefix(op); run++) {
    Cycles += 4;
    // A later prefix overwrites an earlier one: DD FD 21 loads IY and costs 4 + 4 + 10 = 18.
    prefix = op == 0xDD ? Prefix::kIX : Prefix::kIY;
    // The next byte is only peeked at, leaving PC on it. If it is an ordinary opcode the loop goes
    // on and runs it, since returning would lose the prefix held in this local. If it is another
    // prefix, that one replaces the current choice anyway. Without the limit, memory filled with
    // DD would keep a step from ever ending.
    if (run == kMaxPrefixRun && IsPrefix(ReadByte(PC))) {
      EIPending = true;  // no interrupt after a prefix
      return;
    }
    op = FetchOpcode();
  }
  Exec(op, prefix);
}

// Returns the T-states used, 4 while halted. A cut prefix run also counts as a step, though no
// instruction has finished.
int CPU::Step() {
  const uint64_t start = Cycles;
  Execute();
  return int(Cycles - start);
}

// The limit is an absolute cycle count, not a duration, and is tested only between steps. From 95
// with a limit of 100, a 17-cycle CALL ends at 112; a limit already reached runs nothing.
void CPU::Run(uint64_t untilCycles) {
  while (Cycles < untilCycles) Execute();
}

}  // namespace z80
