// The stepping loop with its prefix handling, and the unprefixed instructions
// with their DD/FD (IX/IY) forms, decoded from the opcode fields x (bits 7-6),
// y (5-3), z (2-0), p (5-4) and q (bit 3).

#include <utility>

#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

uint8_t CPU::sub8(uint8_t a, uint8_t b, uint8_t borrow) {
  const int r = a - b - borrow;
  const auto low = uint8_t(r);
  F = uint8_t((low & 0xA8) | (low == 0 ? FlagZ : 0) | (((a & 0x0F) - (b & 0x0F) - borrow) < 0 ? FlagH : 0) |
              (((a ^ b) & (a ^ low) & 0x80) ? FlagPV : 0) | FlagN | (r < 0 ? FlagC : 0));
  return low;
}

void CPU::alu(int op, uint8_t v) {
  switch (op) {
    case 0:    // ADD
    case 1: {  // ADC
      const int c = op == 1 ? (F & FlagC) : 0;
      const int sum = A + v + c;
      const auto r = uint8_t(sum);
      F = uint8_t((r & 0xA8) | (r == 0 ? FlagZ : 0) | (((A & 0x0F) + (v & 0x0F) + c) > 0x0F ? FlagH : 0) |
                  ((~(A ^ v) & (A ^ r) & 0x80) ? FlagPV : 0) | (sum > 0xFF ? FlagC : 0));
      A = r;
      return;
    }
    case 2:  // SUB
      A = sub8(A, v, 0);
      return;
    case 3:  // SBC
      A = sub8(A, v, F & FlagC);
      return;
    case 4:  // AND
      A &= v;
      F = szpTable[A] | FlagH;
      return;
    case 5:  // XOR
      A ^= v;
      F = szpTable[A];
      return;
    case 6:  // OR
      A |= v;
      F = szpTable[A];
      return;
    default:  // CP: bits 5 and 3 follow the operand, not the difference
      sub8(A, v, 0);
      F = uint8_t((F & 0xD7) | (v & 0x28));
      return;
  }
}

uint8_t CPU::inc8(uint8_t v) {
  const auto r = uint8_t(v + 1);
  F = uint8_t((r & 0xA8) | (F & FlagC) | (v == 0xFF ? FlagZ : 0) | ((v & 0x0F) == 0x0F ? FlagH : 0) |
              (v == 0x7F ? FlagPV : 0));
  return r;
}

uint8_t CPU::dec8(uint8_t v) {
  const auto r = uint8_t(v - 1);
  F = uint8_t((r & 0xA8) | (F & FlagC) | FlagN | (v == 0x01 ? FlagZ : 0) | ((v & 0x0F) == 0 ? FlagH : 0) |
              (v == 0x80 ? FlagPV : 0));
  return r;
}

void CPU::addHlx(int mode, uint16_t v) {
  const uint16_t hl = hlx(mode);
  const int sum = hl + v;
  wz = uint16_t(hl + 1);
  F = uint8_t((F & 0xC4) | ((sum >> 8) & 0x28) | (((hl & 0x0FFF) + (v & 0x0FFF)) > 0x0FFF ? FlagH : 0) |
              (sum > 0xFFFF ? FlagC : 0));
  setHlx(mode, uint16_t(sum));
}

void CPU::daa() {
  const int lo = A & 0x0F;
  int diff = (F & FlagH) || lo > 9 ? 0x06 : 0;
  uint8_t carry = 0;
  if ((F & FlagC) || A > 0x99) {
    diff |= 0x60;
    carry = FlagC;
  }
  uint8_t half;
  if (F & FlagN) {
    half = (F & FlagH) && lo < 6 ? FlagH : 0;
    A = uint8_t(A - diff);
  } else {
    half = lo > 9 ? FlagH : 0;
    A = uint8_t(A + diff);
  }
  F = uint8_t(szpTable[A] | half | carry | (F & FlagN));
}

// The decoder's first level: the quarter x (bits 7-6) and the field z (bits
// 2-0) together, as they stand in the opcode.
constexpr int xz(int x, int z) { return x << 6 | z; }

// Step's body, kept apart for reading; inlined into Step, its only caller.
[[gnu::always_inline]] inline void CPU::exec(uint8_t op, int mode) {
  switch (op & xz(3, 7)) {
    case xz(0, 0):
      switch (y(op)) {
        case 0:  // NOP
          Cycles += 4;
          return;
        case 1:  // EX AF,AF'
          std::swap(A, A_);
          std::swap(F, F_);
          Cycles += 4;
          return;
        case 2: {  // DJNZ d
          const auto d = int8_t(fetch2());
          if (--B != 0) {
            PC = wz = uint16_t(PC + d);
            Cycles += 13;
          } else {
            Cycles += 8;
          }
          return;
        }
        case 3: {  // JR d
          const auto d = int8_t(fetch2());
          PC = wz = uint16_t(PC + d);
          Cycles += 12;
          return;
        }
        default: {  // JR cc,d
          const auto d = int8_t(fetch2());
          if (cond(y(op) - 4)) {
            PC = wz = uint16_t(PC + d);
            Cycles += 12;
          } else {
            Cycles += 7;
          }
          return;
        }
      }

    case xz(0, 1):
      if (q(op) == 0) {  // LD rr,nn
        setrp(p(op), mode, fetch16());
        Cycles += 10;
      } else {  // ADD HL,rr
        addHlx(mode, getrp(p(op), mode));
        Cycles += 11;
      }
      return;

    case xz(0, 2):
      switch (y(op)) {
        case 0:  // LD (BC),A
          wr(BC(), A);
          wz = uint16_t(A << 8 | ((BC() + 1) & 0xFF));
          Cycles += 7;
          return;
        case 1:  // LD A,(BC)
          A = rd(BC());
          wz = uint16_t(BC() + 1);
          Cycles += 7;
          return;
        case 2:  // LD (DE),A
          wr(DE(), A);
          wz = uint16_t(A << 8 | ((DE() + 1) & 0xFF));
          Cycles += 7;
          return;
        case 3:  // LD A,(DE)
          A = rd(DE());
          wz = uint16_t(DE() + 1);
          Cycles += 7;
          return;
        case 4: {  // LD (nn),HL
          const uint16_t nn = fetch16();
          wr16(nn, hlx(mode));
          wz = uint16_t(nn + 1);
          Cycles += 16;
          return;
        }
        case 5: {  // LD HL,(nn)
          const uint16_t nn = fetch16();
          setHlx(mode, rd16(nn));
          wz = uint16_t(nn + 1);
          Cycles += 16;
          return;
        }
        case 6: {  // LD (nn),A
          const uint16_t nn = fetch16();
          wr(nn, A);
          wz = uint16_t(A << 8 | ((nn + 1) & 0xFF));
          Cycles += 13;
          return;
        }
        default: {  // LD A,(nn)
          const uint16_t nn = fetch16();
          A = rd(nn);
          wz = uint16_t(nn + 1);
          Cycles += 13;
          return;
        }
      }

    case xz(0, 3): {  // INC rr / DEC rr
      const uint16_t v = getrp(p(op), mode);
      setrp(p(op), mode, uint16_t(q(op) == 0 ? v + 1 : v - 1));
      Cycles += 6;
      return;
    }

    case xz(0, 4):  // INC r
      if (y(op) == 6) {
        const uint16_t addr = disp(mode);
        wr(addr, inc8(rd(addr)));
        Cycles += 11;
      } else {
        setr(y(op), mode, inc8(getr(y(op), mode)));
        Cycles += 4;
      }
      return;

    case xz(0, 5):  // DEC r
      if (y(op) == 6) {
        const uint16_t addr = disp(mode);
        wr(addr, dec8(rd(addr)));
        Cycles += 11;
      } else {
        setr(y(op), mode, dec8(getr(y(op), mode)));
        Cycles += 4;
      }
      return;

    case xz(0, 6):  // LD r,n
      if (y(op) == 6) {
        const uint16_t addr = disp(mode);  // d comes before n
        wr(addr, fetch2());
        Cycles += 10;
      } else {
        setr(y(op), mode, fetch2());
        Cycles += 7;
      }
      return;

    case xz(0, 7):
      switch (y(op)) {
        case 0: {  // RLCA
          const int c = A >> 7;
          A = uint8_t(A << 1 | c);
          F = uint8_t((F & 0xC4) | (A & 0x28) | c);
          break;
        }
        case 1: {  // RRCA
          const int c = A & 1;
          A = uint8_t(A >> 1 | c << 7);
          F = uint8_t((F & 0xC4) | (A & 0x28) | c);
          break;
        }
        case 2: {  // RLA
          const int c = A >> 7;
          A = uint8_t(A << 1 | (F & FlagC));
          F = uint8_t((F & 0xC4) | (A & 0x28) | c);
          break;
        }
        case 3: {  // RRA
          const int c = A & 1;
          A = uint8_t(A >> 1 | (F & FlagC) << 7);
          F = uint8_t((F & 0xC4) | (A & 0x28) | c);
          break;
        }
        case 4:
          daa();
          break;
        case 5:  // CPL
          A = uint8_t(~A);
          F = uint8_t((F & 0xC5) | (A & 0x28) | FlagH | FlagN);
          break;
        case 6:  // SCF
          F = uint8_t((F & 0xC4) | (A & 0x28) | FlagC);
          break;
        default:  // CCF: H takes the old carry
          F = uint8_t((F & 0xC4) | (A & 0x28) | ((F & FlagC) ? FlagH : FlagC));
          break;
      }
      Cycles += 4;
      return;

    case xz(1, 0):
    case xz(1, 1):
    case xz(1, 2):
    case xz(1, 3):
    case xz(1, 4):
    case xz(1, 5):
    case xz(1, 7):
      if (y(op) == 6) {  // LD (HL),r: the register side is the real H or L
        const uint16_t addr = disp(mode);
        wr(addr, getr(z(op), 0));
        Cycles += 7;
      } else {  // LD r,r': under DD/FD both sides are index halves
        setr(y(op), mode, getr(z(op), mode));
        Cycles += 4;
      }
      return;

    case xz(1, 6):
      if (y(op) == 6) {  // HALT: PC stays on the opcode until an interrupt
        Halted = true;
        PC--;
        Cycles += 4;
      } else {  // LD r,(HL)
        const uint16_t addr = disp(mode);
        setr(y(op), 0, rd(addr));
        Cycles += 7;
      }
      return;

    case xz(2, 6):  // ALU A,(HL)
      alu(y(op), rd(disp(mode)));
      Cycles += 7;
      return;

    case xz(2, 0):
    case xz(2, 1):
    case xz(2, 2):
    case xz(2, 3):
    case xz(2, 4):
    case xz(2, 5):
    case xz(2, 7):  // ALU A,r
      alu(y(op), getr(z(op), mode));
      Cycles += 4;
      return;

    case xz(3, 0):  // RET cc
      if (cond(y(op))) {
        PC = wz = pop();
        Cycles += 11;
      } else {
        Cycles += 5;
      }
      return;

    case xz(3, 1):
      if (q(op) == 0) {  // POP rr
        if (p(op) == 3) {
          setAF(pop());
        } else {
          setrp(p(op), mode, pop());
        }
        Cycles += 10;
        return;
      }
      switch (p(op)) {
        case 0:  // RET
          PC = wz = pop();
          Cycles += 10;
          return;
        case 1:  // EXX
          std::swap(B, B_);
          std::swap(C, C_);
          std::swap(D, D_);
          std::swap(E, E_);
          std::swap(H, H_);
          std::swap(L, L_);
          Cycles += 4;
          return;
        case 2:  // JP (HL)
          PC = hlx(mode);
          Cycles += 4;
          return;
        default:  // LD SP,HL
          SP = hlx(mode);
          Cycles += 6;
          return;
      }

    case xz(3, 2): {  // JP cc,nn
      const uint16_t nn = wz = fetch16();
      if (cond(y(op))) PC = nn;
      Cycles += 10;
      return;
    }

    case xz(3, 3):
      switch (y(op)) {
        case 0:  // JP nn (y = 1 is the CB prefix)
        case 1:
          PC = wz = fetch16();
          Cycles += 10;
          return;
        case 2: {  // OUT (n),A: A drives the upper address lines
          const uint8_t n = fetch2();
          bus->Out(uint16_t(A << 8 | n), A);
          wz = uint16_t(A << 8 | ((n + 1) & 0xFF));
          Cycles += 11;
          return;
        }
        case 3: {  // IN A,(n)
          const uint8_t n = fetch2();
          wz = uint16_t((A << 8 | n) + 1);
          A = bus->In(uint16_t(A << 8 | n));
          Cycles += 11;
          return;
        }
        case 4: {  // EX (SP),HL
          const uint16_t v = rd16(SP);
          wr16(SP, hlx(mode));
          setHlx(mode, v);
          wz = v;
          Cycles += 19;
          return;
        }
        case 5:  // EX DE,HL: never the index registers
          std::swap(D, H);
          std::swap(E, L);
          Cycles += 4;
          return;
        case 6:  // DI
          IFF1 = IFF2 = false;
          Cycles += 4;
          return;
        default:  // EI
          IFF1 = IFF2 = true;
          eiPending = true;
          Cycles += 4;
          return;
      }

    case xz(3, 4): {  // CALL cc,nn
      const uint16_t nn = wz = fetch16();
      if (cond(y(op))) {
        push(PC);
        PC = nn;
        Cycles += 17;
      } else {
        Cycles += 10;
      }
      return;
    }

    case xz(3, 5):
      if (q(op) == 0) {  // PUSH rr
        push(p(op) == 3 ? AF() : getrp(p(op), mode));
        Cycles += 11;
      } else {  // CALL nn (p = 1, 2, 3 are the DD, ED, FD prefixes)
        const uint16_t nn = wz = fetch16();
        push(PC);
        PC = nn;
        Cycles += 17;
      }
      return;

    case xz(3, 6):  // ALU A,n
      alu(y(op), fetch2());
      Cycles += 7;
      return;

    default:  // RST
      push(PC);
      PC = wz = uint16_t(y(op) * 8);
      Cycles += 11;
      return;
  }
}

int CPU::Step() {
  const uint64_t start = Cycles;
  eiPending = false;
  if (Halted) {
    // The halted Z80 keeps running NOP cycles (with their refresh) on the spot.
    advanceR();
    Cycles += 4;
    return 4;
  }
  uint8_t op = fetch();
  int mode = 0;
  // Each DD/FD prefix is an opcode fetch of its own; the last one decides.
  while (op == 0xDD || op == 0xFD) {
    Cycles += 4;
    mode = op == 0xDD ? 1 : 2;
    op = fetch();
  }
  if (op == 0xCB) {
    execCB(mode);
  } else if (op == 0xED) {
    execED();
  } else {
    exec(op, mode);
  }
  return int(Cycles - start);
}

}  // namespace z80
