#pragma once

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
inline constexpr uint8_t FlagS = 0x80;
inline constexpr uint8_t FlagZ = 0x40;
inline constexpr uint8_t Flag5 = 0x20;
inline constexpr uint8_t FlagH = 0x10;
inline constexpr uint8_t Flag3 = 0x08;
inline constexpr uint8_t FlagPV = 0x04;
inline constexpr uint8_t FlagN = 0x02;
inline constexpr uint8_t FlagC = 0x01;

// An instruction-level Z80. Step runs one whole instruction (or one idle
// period while halted, or one pass of a repeating block instruction) and adds
// its cost in T-states to Cycles; the owner offers interrupts between steps.
// A CPU is created zeroed and must be Reset before use.
class CPU {
 public:
  uint8_t A = 0, F = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  uint8_t A_ = 0, F_ = 0, B_ = 0, C_ = 0, D_ = 0, E_ = 0, H_ = 0, L_ = 0;
  uint16_t IX = 0, IY = 0, SP = 0, PC = 0;
  uint8_t I = 0, R = 0;
  bool IFF1 = false, IFF2 = false;
  uint8_t IM = 0;
  bool Halted = false;
  Bus* bus = nullptr;  // set by the owner
  uint64_t Cycles = 0;

  // Power-on state: everything zero except A = F = 0xFF and SP = 0xFFFF.
  void Reset();
  // Executes one instruction and returns the T-states it took.
  int Step();
  // Offers a maskable interrupt with `data` on the data bus; true when taken.
  bool IRQ(uint8_t data);
  // Non-maskable interrupt: always taken.
  void NMI();

  uint16_t AF() const { return uint16_t(A << 8 | F); }
  uint16_t BC() const { return uint16_t(B << 8 | C); }
  uint16_t DE() const { return uint16_t(D << 8 | E); }
  uint16_t HL() const { return uint16_t(H << 8 | L); }
  void setAF(uint16_t v) { A = uint8_t(v >> 8), F = uint8_t(v); }
  void setBC(uint16_t v) { B = uint8_t(v >> 8), C = uint8_t(v); }
  void setDE(uint16_t v) { D = uint8_t(v >> 8), E = uint8_t(v); }
  void setHL(uint16_t v) { H = uint8_t(v >> 8), L = uint8_t(v); }

 private:
  // Set by EI and cleared at the start of the next Step: the Z80 accepts no
  // maskable interrupt between EI and the instruction that follows it.
  bool eiPending = false;
  // The Z80's hidden address latch (WZ, known as MEMPTR): jumps, calls,
  // indexed addressing and several loads leave an address in it, and BIT
  // n,(HL) shows its high byte in flag bits 5 and 3.
  uint16_t wz = 0;

  // Opcode fetches advance the low 7 bits of R; bit 7 only changes by LD R,A.
  void advanceR() { R = uint8_t((R & 0x80) | ((R + 1) & 0x7F)); }
  uint8_t fetch() {
    uint8_t v = bus->Read(PC++);
    advanceR();
    return v;
  }
  uint8_t fetch2() { return bus->Read(PC++); }
  uint16_t fetch16() {
    uint8_t lo = bus->Read(PC++);
    return uint16_t(bus->Read(PC++) << 8 | lo);
  }
  uint8_t rd(uint16_t addr) { return bus->Read(addr); }
  void wr(uint16_t addr, uint8_t v) { bus->Write(addr, v); }
  uint16_t rd16(uint16_t addr) {
    uint8_t lo = bus->Read(addr);
    return uint16_t(bus->Read(uint16_t(addr + 1)) << 8 | lo);
  }
  void wr16(uint16_t addr, uint16_t v) {
    bus->Write(addr, uint8_t(v));
    bus->Write(uint16_t(addr + 1), uint8_t(v >> 8));
  }
  void push(uint16_t v) {
    bus->Write(--SP, uint8_t(v >> 8));
    bus->Write(--SP, uint8_t(v));
  }
  uint16_t pop() {
    uint8_t lo = bus->Read(SP++);
    return uint16_t(bus->Read(SP++) << 8 | lo);
  }

  // Register by its 3-bit opcode index; mode 0 = HL, 1 = IX, 2 = IY picks
  // what H and L (indices 4 and 5) stand for. Index 6 is the memory operand
  // and is handled by the decoders, never here.
  uint8_t getr(int index, int mode) const;
  void setr(int index, int mode, uint8_t v);
  // HL, IX or IY by mode.
  uint16_t hlx(int mode) const { return mode == 0 ? HL() : mode == 1 ? IX : IY; }
  void setHlx(int mode, uint16_t v);
  // Register pair by its 2-bit opcode index: BC, DE, HL* (by mode), SP.
  uint16_t getrp(int p, int mode) const;
  void setrp(int p, int mode, uint16_t v);
  // Address of the memory operand: HL, or IX+d / IY+d with d fetched here.
  uint16_t disp(int mode);

  void exec(uint8_t op, int mode);
  void execCB(int mode);
  void execED();
  int blockOp(int y, int z);

  void alu(int op, uint8_t v);
  uint8_t sub8(uint8_t a, uint8_t b, uint8_t borrow);
  bool cond(int cc) const;
  uint8_t inc8(uint8_t v);
  uint8_t dec8(uint8_t v);
  void addHlx(int mode, uint16_t v);
  void daa();
  uint8_t rot(int op, uint8_t v);
  uint16_t adc16(uint16_t a, uint16_t b);
  uint16_t sbc16(uint16_t a, uint16_t b);
};

}  // namespace z80
