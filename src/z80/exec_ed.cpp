// ED-prefixed instructions: 16-bit arithmetic and loads, I/O through (C),
// NEG, RETN/RETI, IM, the I and R transfers, RRD/RLD and the block
// instructions. The mirrored opcodes behave as their documented twins.

#include "z80/cpu.h"
#include "z80/decode.h"

namespace z80 {

uint16_t CPU::adc16(uint16_t a, uint16_t b) {
  const int c = F & FlagC;
  const int s = a + b + c;
  const auto r = uint16_t(s);
  F = uint8_t(((r >> 8) & 0xA8) | (r == 0 ? FlagZ : 0) | (((a & 0x0FFF) + (b & 0x0FFF) + c) > 0x0FFF ? FlagH : 0) |
              ((~(a ^ b) & (a ^ r) & 0x8000) ? FlagPV : 0) | (s > 0xFFFF ? FlagC : 0));
  return r;
}

uint16_t CPU::sbc16(uint16_t a, uint16_t b) {
  const int c = F & FlagC;
  const int s = a - b - c;
  const auto r = uint16_t(s);
  F = uint8_t(((r >> 8) & 0xA8) | FlagN | (r == 0 ? FlagZ : 0) | (((a & 0x0FFF) - (b & 0x0FFF) - c) < 0 ? FlagH : 0) |
              (((a ^ b) & (a ^ r) & 0x8000) ? FlagPV : 0) | (s < 0 ? FlagC : 0));
  return r;
}

int CPU::blockOp(int y, int z) {
  const int step = (y & 1) ? -1 : 1;
  const bool repeat = y >= 6;
  bool again = false;
  switch (z) {
    case 0: {  // LDI, LDD, LDIR, LDDR
      const uint8_t v = rd(HL());
      wr(DE(), v);
      setHL(uint16_t(HL() + step));
      setDE(uint16_t(DE() + step));
      setBC(uint16_t(BC() - 1));
      const auto n = uint8_t(A + v);
      F = uint8_t((F & 0xC1) | (n & 0x08) | ((n & 0x02) ? 0x20 : 0) | (BC() != 0 ? FlagPV : 0));
      again = BC() != 0;
      break;
    }
    case 1: {  // CPI, CPD, CPIR, CPDR
      const uint8_t v = rd(HL());
      const auto r = uint8_t(A - v);
      const bool h = (v & 0x0F) > (A & 0x0F);
      const auto n = uint8_t(h ? r - 1 : r);
      setHL(uint16_t(HL() + step));
      setBC(uint16_t(BC() - 1));
      F = uint8_t((r & 0x80) | (F & FlagC) | FlagN | (r == 0 ? FlagZ : 0) | (h ? FlagH : 0) | (n & 0x08) |
                  ((n & 0x02) ? 0x20 : 0) | (BC() != 0 ? FlagPV : 0));
      again = BC() != 0 && r != 0;
      wz = uint16_t(wz + step);
      break;
    }
    case 2: {  // INI, IND, INIR, INDR: the port address carries B before the count-down
      const uint8_t v = bus->In(BC());
      wz = uint16_t(BC() + step);
      B--;
      wr(HL(), v);
      setHL(uint16_t(HL() + step));
      F = uint8_t((B & 0xA8) | (B == 0 ? FlagZ : 0) | ((v & 0x80) ? FlagN : 0) | (F & FlagC));
      again = B != 0;
      break;
    }
    default: {  // OUTI, OUTD, OTIR, OTDR: B counts down before the port write
      const uint8_t v = rd(HL());
      B--;
      bus->Out(BC(), v);
      wz = uint16_t(BC() + step);
      setHL(uint16_t(HL() + step));
      F = uint8_t((B & 0xA8) | (B == 0 ? FlagZ : 0) | ((v & 0x80) ? FlagN : 0) | (F & FlagC));
      again = B != 0;
      break;
    }
  }
  if (repeat && again) {
    // Back onto the ED byte: the next Step runs the next pass, and an
    // interrupt can come in between.
    PC = uint16_t(PC - 2);
    if (z <= 1) wz = uint16_t(PC + 1);
    return 21;
  }
  return 16;
}

void CPU::execED() {
  const uint8_t op = fetch();
  if (x(op) == 2 && z(op) <= 3 && y(op) >= 4) {
    Cycles += blockOp(y(op), z(op));
    return;
  }
  if (x(op) != 1) {  // undefined: a two-byte no-operation
    Cycles += 8;
    return;
  }
  switch (z(op)) {
    case 0: {  // IN r,(C); y = 6 sets the flags only
      const uint8_t v = bus->In(BC());
      wz = uint16_t(BC() + 1);
      if (y(op) != 6) setr(y(op), 0, v);
      F = szpTable[v] | (F & FlagC);
      Cycles += 12;
      return;
    }
    case 1:  // OUT (C),r; y = 6 sends 0
      bus->Out(BC(), y(op) == 6 ? 0 : getr(y(op), 0));
      wz = uint16_t(BC() + 1);
      Cycles += 12;
      return;
    case 2:
      wz = uint16_t(HL() + 1);
      setHL(q(op) == 0 ? sbc16(HL(), getrp(p(op), 0)) : adc16(HL(), getrp(p(op), 0)));
      Cycles += 15;
      return;
    case 3: {
      const uint16_t nn = fetch16();
      wz = uint16_t(nn + 1);
      if (q(op) == 0) {
        wr16(nn, getrp(p(op), 0));
      } else {
        setrp(p(op), 0, rd16(nn));
      }
      Cycles += 20;
      return;
    }
    case 4:  // NEG
      A = sub8(0, A, 0);
      Cycles += 8;
      return;
    case 5:  // RETN, RETI
      PC = wz = pop();
      IFF1 = IFF2;
      Cycles += 14;
      return;
    case 6: {  // IM: the undocumented fourth encoding selects mode 0
      const int m = y(op) & 3;
      IM = uint8_t(m <= 1 ? 0 : m - 1);
      Cycles += 8;
      return;
    }
    default:
      switch (y(op)) {
        case 0:  // LD I,A
          I = A;
          Cycles += 9;
          return;
        case 1:  // LD R,A: the only way to set bit 7 of R
          R = A;
          Cycles += 9;
          return;
        case 2:  // LD A,I: P/V shows IFF2
        case 3:  // LD A,R
          A = y(op) == 2 ? I : R;
          F = uint8_t((szpTable[A] & ~FlagPV) | (F & FlagC) | (IFF2 ? FlagPV : 0));
          Cycles += 9;
          return;
        case 4: {  // RRD
          const uint16_t hl = HL();
          const uint8_t v = rd(hl);
          const uint8_t a = A;
          A = uint8_t((a & 0xF0) | (v & 0x0F));
          wr(hl, uint8_t((a & 0x0F) << 4 | v >> 4));
          F = szpTable[A] | (F & FlagC);
          wz = uint16_t(hl + 1);
          Cycles += 18;
          return;
        }
        case 5: {  // RLD
          const uint16_t hl = HL();
          const uint8_t v = rd(hl);
          const uint8_t a = A;
          A = uint8_t((a & 0xF0) | v >> 4);
          wr(hl, uint8_t((v << 4) | (a & 0x0F)));
          F = szpTable[A] | (F & FlagC);
          wz = uint16_t(hl + 1);
          Cycles += 18;
          return;
        }
        default:
          Cycles += 8;
          return;
      }
  }
}

}  // namespace z80
