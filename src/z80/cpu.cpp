#include "z80/cpu.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "z80/decode.h"

namespace z80 {

void Fatal(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CPU::Reset() {
  CPU fresh;
  fresh.bus = bus;
  fresh.Pages = Pages;
  *this = fresh;
  A = 0xFF;
  F = 0xFF;
  SP = 0xFFFF;
}

void MemoryMap::Map(int firstPage, int pageCount, const uint8_t* read, uint8_t* write) {
  for (int i = 0; i < pageCount; i++) {
    const int page = firstPage + i;
    if (page < 0 || page >= kPages) Fatal("memory page outside the address space");
    const ptrdiff_t offset = ptrdiff_t(i) << kPageBits;
    Read[page] = read != nullptr ? read + offset : nullptr;
    Write[page] = write != nullptr ? write + offset : nullptr;
  }
}

void MemoryMap::Clear() {
  Read.fill(nullptr);
  Write.fill(nullptr);
}

bool CPU::IRQ(uint8_t data) {
  if (!IFF1 || EIPending) return false;
  if (Halted) {
    // HALT keeps PC on itself; the return address is the next instruction.
    Halted = false;
    PC++;
  }
  IFF1 = IFF2 = false;
  Push(PC);
  if (IM == 2) {
    PC = ReadWord(uint16_t(I << 8 | data));
    WZ = PC;
    Cycles += 19;
  } else {
    // The board puts nothing useful on the bus in mode 0: it acts as RST 38h.
    PC = 0x0038;
    WZ = PC;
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
  Push(PC);
  PC = 0x0066;
  WZ = PC;
  Cycles += 11;
}

}  // namespace z80
