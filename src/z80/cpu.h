#pragma once

// An instruction-level NMOS Z80, the main and the sound CPU of the board, running against a Bus.
//
// Not emulated:
// - Timing inside an instruction. Step makes all of an instruction's bus
//   accesses at once and adds its whole cost to Cycles: no M-cycle or T-state
//   bus timing, no WAIT states, no BUSREQ/BUSACK, no contended memory.
// - Refresh cycles on the bus: R advances on every opcode fetch, but the bus
//   sees no refresh address.
// - The interrupt acknowledge cycle: the owner hands IRQ the byte on the data
//   bus, and accepting an interrupt (IRQ or NMI) leaves R as it is.
// - Interrupt mode 0 as the chip runs it: the byte on the data bus is not
//   executed as an instruction; IM 0 acts as IM 1 (RST 38h).
// - The chip's counts for instructions with an (IX+d)/(IY+d) operand. They run
//   at the counts the game was tuned against: 16 T-states (not 19) for
//   LD r,(IX+d), LD (IX+d),r and the ALU forms, 20 (not 23) for
//   INC/DEC (IX+d), 27 (not 23) for the indexed rotations, shifts, RES and SET,
//   24 (not 20) for indexed BIT. LD (IX+d),n costs 19, as on the chip.
// - Flag register quirks: SCF and CCF take flag bits 5 and 3 from A alone (no
//   Q latch); INI/IND/OUTI/OUTD and their repeats clear H and P/V and keep C;
//   a repeating block instruction that loops back leaves the flags of a single
//   pass; LD A,I and LD A,R show IFF2 even when an interrupt follows at once.
// - A run of more than kMaxPrefixRun DD/FD prefixes as one instruction: it is
//   stepped that many at a time; maskable interrupts wait for its end, but a
//   non-maskable one can come between two of its steps.

#include <array>
#include <cstdint>

namespace z80 {

// What a CPU runs against: memory and I/O, one byte per call. Every opcode,
// operand, data and stack access goes through Read/Write; IN and OUT through
// In/Out with the full 16-bit address the Z80 drives on its address bus.
class Bus {
 public:
  virtual ~Bus() = default;
  virtual uint8_t Read(uint16_t addr) = 0;
  virtual void Write(uint16_t addr, uint8_t value) = 0;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

// Flag register bits. Bits 5 and 3 are the undocumented copies of result bits.
inline constexpr uint8_t kFlagS = 0x80;
inline constexpr uint8_t kFlagZ = 0x40;
inline constexpr uint8_t kFlag5 = 0x20;
inline constexpr uint8_t kFlagH = 0x10;
inline constexpr uint8_t kFlag3 = 0x08;
inline constexpr uint8_t kFlagPV = 0x04;
inline constexpr uint8_t kFlagN = 0x02;
inline constexpr uint8_t kFlagC = 0x01;

// Plain memory the CPU reaches without the bus, by page of 256 bytes
// (address bits 8-15): a page with a pointer is read from, or written to,
// that memory directly; a page without one goes through the bus.
struct MemoryMap {
  static constexpr int kPages = 256;
  static constexpr int kPageBits = 8;

  std::array<const uint8_t*, kPages> Read{};
  std::array<uint8_t*, kPages> Write{};

  // Maps `pageCount` pages from page `firstPage` on to consecutive memory:
  // reads from `read`, writes to `write`; a nullptr puts that direction of
  // those pages back on the bus. A mirror is the same memory mapped again.
  void Map(int firstPage, int pageCount, const uint8_t* read, uint8_t* write);
  // Every page back on the bus.
  void Clear();
};

// Step runs one whole instruction (or one idle period while halted, or one
// pass of a repeating block instruction) and adds its cost in T-states to
// Cycles; the owner offers interrupts between steps. Run runs instructions up
// to a cycle target in one call, so that the loop stays inside the core. The
// public fields are the CPU's whole state: tests, a debugger and snapshots
// read and write them. A CPU is created zeroed and must be Reset before use.
//
// Plain memory, whose bytes do nothing but hold their value, may be mapped
// into the CPU page by page (Pages): the CPU then reads and writes it
// directly, and the bus sees only the accesses outside mapped pages and all
// of I/O. The map is wiring, like the bus, and not part of the state.
// The CPU's whole state as plain data: every register, the hidden latch, the
// EI delay and the cycle count. What a snapshot keeps of a CPU; compared
// register by register.
struct CpuState {
  uint8_t A = 0, F = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  uint8_t A_ = 0, F_ = 0, B_ = 0, C_ = 0, D_ = 0, E_ = 0, H_ = 0, L_ = 0;
  uint16_t IX = 0, IY = 0, SP = 0, PC = 0;
  uint8_t I = 0, R = 0;
  bool IFF1 = false, IFF2 = false;
  uint8_t IM = 0;
  bool Halted = false;
  // The hidden address latch (WZ, known as MEMPTR): jumps, calls, indexed
  // addressing and several loads leave an address in it, and BIT n,(HL) shows
  // its high byte in flag bits 5 and 3.
  uint16_t WZ = 0;
  // The EI delay: set by EI and cleared at the start of the next Step, since
  // the Z80 takes no maskable interrupt between EI and the instruction after.
  bool EIPending = false;
  uint64_t Cycles = 0;

  bool operator==(const CpuState&) const = default;
};

// The most DD/FD prefixes one Step runs: a longer run (memory full of them)
// takes steps of this many, between which no maskable interrupt is taken, as
// the Z80 takes none after a prefix; the step after goes on with the same run.
inline constexpr int kMaxPrefixRun = 16;

class CPU : public CpuState {
 public:
  Bus* bus = nullptr;  // set by the owner
  MemoryMap Pages;     // set by the owner; empty: everything through the bus
  // Cycles as the instruction running now (or the last one run) began, set
  // by Step and Run: the moment of an access for a bus device that needs it.
  // Only meaningful during a Step or Run.
  uint64_t InstructionStart = 0;

  // Power-on state: everything zero except A = F = 0xFF and SP = 0xFFFF. The
  // bus and the memory map stay.
  void Reset();
  // Executes one instruction and returns the T-states it took.
  int Step();
  // Executes instructions while Cycles is below `untilCycles`: the same as
  // `while (Cycles < untilCycles) Step();`, so the last instruction may end
  // past the target. Interrupts are the owner's business between calls.
  void Run(uint64_t untilCycles);

  // Offers a maskable interrupt with `data` on the data bus; true when taken.
  bool IRQ(uint8_t data);
  // Non-maskable interrupt: always taken.
  void NMI();

  uint16_t AF() const { return uint16_t(A << 8 | F); }
  uint16_t BC() const { return uint16_t(B << 8 | C); }
  uint16_t DE() const { return uint16_t(D << 8 | E); }
  uint16_t HL() const { return uint16_t(H << 8 | L); }
  void SetAF(uint16_t v) { A = uint8_t(v >> 8), F = uint8_t(v); }
  void SetBC(uint16_t v) { B = uint8_t(v >> 8), C = uint8_t(v); }
  void SetDE(uint16_t v) { D = uint8_t(v >> 8), E = uint8_t(v); }
  void SetHL(uint16_t v) { H = uint8_t(v >> 8), L = uint8_t(v); }

  // Same state (CpuState), register by register, hidden latch and Cycles
  // included; the bus and the memory map are wiring, not state, and
  // InstructionStart only means something inside a Step; none of them is
  // compared.
  bool operator==(const CPU& other) const {
    return static_cast<const CpuState&>(*this) == static_cast<const CpuState&>(other);
  }

 private:
  // Registers by their 3-bit opcode index. Index 6 is the memory operand,
  // which the decoders handle apart: it has no register.
  enum class Reg : uint8_t { kB, kC, kD, kE, kH, kL, kA = 7 };
  // Register pairs by their 2-bit opcode index; kHL stands for IX or IY under
  // a prefix. PUSH and POP put AF where kSP stands.
  enum class Pair : uint8_t { kBC, kDE, kHL, kSP };
  // What a DD (IX) or FD (IY) prefix makes of HL, H, L and (HL).
  enum class Prefix : uint8_t { kNone, kIX, kIY };
  // Conditions NZ, Z, NC, C, PO, PE, P, M by their 3-bit opcode index.
  enum class Cond : uint8_t { kNonZero, kZero, kNoCarry, kCarry, kParityOdd, kParityEven, kPlus, kMinus };
  // The eight operations of the ALU instructions, by their 3-bit opcode index.
  enum class AluOp : uint8_t { kAdd, kAdc, kSub, kSbc, kAnd, kXor, kOr, kCp };

  // One instruction, the body of Step and Run (step.cpp).
  void Execute();

  // Bus access (decode.h). Only opcode fetches advance R.
  void AdvanceR();
  uint8_t FetchOpcode();
  uint8_t FetchByte();
  uint16_t FetchWord();
  uint8_t ReadByte(uint16_t addr);
  void WriteByte(uint16_t addr, uint8_t v);
  uint16_t ReadWord(uint16_t addr);
  void WriteWord(uint16_t addr, uint16_t v);
  void Push(uint16_t v);
  uint16_t Pop();

  // Registers by opcode index, with H, L and HL standing for the index
  // register's halves or the index register under a prefix (decode.h).
  uint8_t Get(Reg reg, Prefix prefix) const;
  void Set(Reg reg, Prefix prefix, uint8_t v);
  uint16_t Get(Pair pair, Prefix prefix) const;
  void Set(Pair pair, Prefix prefix, uint16_t v);
  // Address of the memory operand: HL, or IX+d / IY+d with d fetched here.
  uint16_t OperandAddr(Prefix prefix);
  bool Holds(Cond cond) const;

  // Arithmetic and logic, setting the flags (alu.h).
  void Alu(AluOp op, uint8_t v);
  uint8_t Sub8(uint8_t a, uint8_t b, uint8_t borrow);
  uint8_t Inc8(uint8_t v);
  uint8_t Dec8(uint8_t v);
  void AddHl(Prefix prefix, uint16_t v);
  uint16_t Adc16(uint16_t a, uint16_t b);
  uint16_t Sbc16(uint16_t a, uint16_t b);
  uint8_t Rotate(int op, uint8_t v);
  void BitFlags(int bit, uint8_t v, uint8_t undocumented);

  // The opcode table (step.cpp) and the two prefixed tables.
  void Exec(uint8_t op, Prefix prefix);
  void ExecCB(Prefix prefix);
  void ExecED();

  // Unprefixed instructions and their DD/FD forms (instructions.h).
  void Nop();
  void Halt();
  void Di();
  void Ei();
  void ExAfAf();
  void Exx();
  void ExDeHl();
  void ExSpHl(Prefix prefix);
  void LdRR(Reg to, Reg from, Prefix prefix);
  void LdRN(Reg reg, Prefix prefix);
  void LdRMem(Reg reg, Prefix prefix);
  void LdMemR(Reg reg, Prefix prefix);
  void LdMemN(Prefix prefix);
  void LdAMemRr(Pair pair);
  void LdMemRrA(Pair pair);
  void LdAMemNn();
  void LdMemNnA();
  void LdRrNn(Pair pair, Prefix prefix);
  void LdHlMemNn(Prefix prefix);
  void LdMemNnHl(Prefix prefix);
  void LdSpHl(Prefix prefix);
  void PushRr(Pair pair, Prefix prefix);
  void PopRr(Pair pair, Prefix prefix);
  void PushAf();
  void PopAf();
  void AluAR(AluOp op, Reg reg, Prefix prefix);
  void AluAMem(AluOp op, Prefix prefix);
  void AluAN(AluOp op);
  void IncR(Reg reg, Prefix prefix);
  void DecR(Reg reg, Prefix prefix);
  void IncMem(Prefix prefix);
  void DecMem(Prefix prefix);
  void IncRr(Pair pair, Prefix prefix);
  void DecRr(Pair pair, Prefix prefix);
  void AddHlRr(Pair pair, Prefix prefix);
  void Rlca();
  void Rrca();
  void Rla();
  void Rra();
  void Daa();
  void Cpl();
  void Scf();
  void Ccf();
  void Jr();
  void JrCc(Cond cond);
  void Djnz();
  void JpNn();
  void JpCcNn(Cond cond);
  void JpHl(Prefix prefix);
  void CallNn();
  void CallCcNn(Cond cond);
  void Ret();
  void RetCc(Cond cond);
  void Rst(uint16_t target);
  void OutNA();
  void InAN();

  // CB-prefixed instructions (exec_cb.cpp).
  void CbOnRegister(uint8_t op);
  void CbOnMemory(uint8_t op, uint16_t addr, Prefix prefix);

  // ED-prefixed instructions (exec_ed.cpp).
  void InRC(int y);
  void OutCR(int y);
  void SbcHlRr(Pair pair);
  void AdcHlRr(Pair pair);
  void LdMemNnRr(Pair pair);
  void LdRrMemNn(Pair pair);
  void Neg();
  void Retn();
  void ImN(int y);
  void LdIA();
  void LdRA();
  void LdAI();
  void LdAR();
  void Rrd();
  void Rld();
  int BlockOp(int y, int z);
  bool BlockLoad(int step);
  bool BlockCompare(int step);
  bool BlockIn(int step);
  bool BlockOut(int step);
};

}  // namespace z80
