#include "z80/cpu.h"

#include <cstdio>
#include <cstdlib>

#include "z80/decode.h"

namespace z80 {

void fatal(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CPU::Reset() {
  Bus* keep = bus;
  *this = CPU{};
  bus = keep;
  A = 0xFF;
  F = 0xFF;
  SP = 0xFFFF;
}

bool CPU::IRQ(uint8_t data) {
  if (!IFF1 || eiPending) return false;
  if (Halted) {
    // HALT keeps PC on itself; the return address is the next instruction.
    Halted = false;
    PC++;
  }
  IFF1 = IFF2 = false;
  push(PC);
  if (IM == 2) {
    PC = rd16(uint16_t(I << 8 | data));
    wz = PC;
    Cycles += 19;
  } else {
    // The board puts nothing useful on the bus in mode 0: it acts as RST 38h.
    PC = 0x0038;
    wz = PC;
    Cycles += 13;
  }
  return true;
}

void CPU::NMI() {
  if (Halted) {
    Halted = false;
    PC++;
  }
  IFF2 = IFF1;
  IFF1 = false;
  push(PC);
  PC = 0x0066;
  wz = PC;
  Cycles += 11;
}

}  // namespace z80
