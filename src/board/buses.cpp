#include "board/buses.h"

#include "board/board.h"

namespace board {

// Main CPU map. The ranges are tested in address order; everything outside
// RAM, ROM, the latches and the PPIs reads as a floating 0xFF.

uint8_t mainBus::Read(uint16_t addr) {
  if (addr < 0x4000) return b_.ROM.Main[addr];
  if (addr < 0x4800) return b_.RAM[addr & 0x7FF];
  if (addr < 0x5000) return b_.VideoRAM[addr & 0x3FF];
  if (addr < 0x5800) return b_.ObjRAM[addr & 0xFF];
  if (addr < 0x8000) return 0xFF;
  // PPI select lines are address bits 8 and 9; both selected drive the data
  // bus together, and a 0 from either wins.
  const uint8_t reg = addr & 3;
  uint8_t v = 0xFF;
  if (addr & 0x100) v = b_.ppi[0].Read(reg);
  if (addr & 0x200) v &= b_.ppi[1].Read(reg);
  return v;
}

void mainBus::Write(uint16_t addr, uint8_t value) {
  if (addr < 0x4000) return;
  if (addr < 0x4800) {
    b_.RAM[addr & 0x7FF] = value;
    return;
  }
  if (addr < 0x5000) {
    b_.VideoRAM[addr & 0x3FF] = value;
    return;
  }
  if (addr < 0x5800) {
    b_.ObjRAM[addr & 0xFF] = value;
    return;
  }
  if (addr < 0x6800) return;
  if (addr < 0x7000) {
    // Addressable latch: address bits 0-2 pick the latch, data bit 0 is its
    // new state.
    const bool on = (value & 1) != 0;
    switch (addr & 7) {
      case 1:
        b_.nmiEnable = on;
        break;
      case 3:
        b_.BlueOn = on;
        break;
      case 4:
        b_.StarsOn = on;
        break;
      case 6:
        b_.FlipX = on;
        break;
      case 7:
        b_.FlipY = on;
        break;
      default:
        break;
    }
    return;
  }
  if (addr < 0x8000) return;
  const uint8_t reg = addr & 3;
  if (addr & 0x100) b_.ppi[0].Write(reg, value);
  if (addr & 0x200) b_.ppi[1].Write(reg, value);
}

// Nothing answers in the main CPU's I/O space.
uint8_t mainBus::In(uint16_t) { return 0xFF; }
void mainBus::Out(uint16_t, uint8_t) {}

// Sound CPU map.

uint8_t soundBus::Read(uint16_t addr) {
  if (addr < 0x2000) return b_.ROM.Sound[addr];
  if (addr < 0x8000) return 0xFF;
  if ((addr & 0x9000) == 0x8000) return b_.SoundRAM[addr & 0x3FF];
  return 0xFF;  // the filter latch is write-only
}

void soundBus::Write(uint16_t addr, uint8_t value) {
  if (addr < 0x8000) return;
  if ((addr & 0x9000) == 0x8000) {
    b_.SoundRAM[addr & 0x3FF] = value;
    return;
  }
  // The filter latch takes its 12 bits from the address lines; the data bus
  // is not connected. Steps already due are run with the old filters.
  b_.snd.sync(b_);
  b_.Filter = addr & 0xFFF;
}

// The AY chips sit on port bits 4-7: bit 4 / 5 are AY 1's address / data
// strobes, bit 6 / 7 AY 0's.

uint8_t soundBus::In(uint16_t port) {
  uint8_t v = 0xFF;
  if (port & 0x20) v = b_.AY[1].Read();
  if (port & 0x80) v &= b_.AY[0].Read();
  return v;
}

void soundBus::Out(uint16_t port, uint8_t value) {
  // Bring the generators up to this moment before any register changes.
  b_.snd.sync(b_);
  if (port & 0x10) {
    b_.AY[1].Address(value);
  } else if (port & 0x20) {
    b_.AY[1].Write(value);
  }
  if (port & 0x40) {
    b_.AY[0].Address(value);
  } else if (port & 0x80) {
    b_.AY[0].Write(value);
  }
}

}  // namespace board
