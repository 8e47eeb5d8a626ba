#include "board/buses.h"

#include "board/board.h"

namespace board {

// Main CPU map. The ranges are tested in address order; everything outside
// RAM, ROM, the latches and the PPIs reads as a floating 0xFF.

uint8_t MainBus::Read(uint16_t addr) {
  if (addr < 0x4000) return board_.Rom.Main[addr];
  if (addr < 0x4800) return board_.Ram[addr & 0x7FF];
  if (addr < 0x5000) return board_.VideoRam[addr & 0x3FF];
  if (addr < 0x5800) return board_.ObjectRam[addr & 0xFF];
  if (addr < 0x8000) return 0xFF;
  // PPI select lines are address bits 8 and 9; both selected drive the data
  // bus together, and a 0 from either wins.
  const uint8_t reg = addr & 3;
  uint8_t value = 0xFF;
  if (addr & 0x100) value = board_.Ppi[0].Read(reg);
  if (addr & 0x200) value &= board_.Ppi[1].Read(reg);
  return value;
}

void MainBus::Write(uint16_t addr, uint8_t value) {
  if (addr < 0x4000) return;
  if (addr < 0x4800) {
    board_.Ram[addr & 0x7FF] = value;
    return;
  }
  if (addr < 0x5000) {
    board_.VideoRam[addr & 0x3FF] = value;
    return;
  }
  if (addr < 0x5800) {
    board_.ObjectRam[addr & 0xFF] = value;
    return;
  }
  if (addr < 0x6800) return;
  if (addr < 0x7000) {
    // Addressable latch: address bits 0-2 pick the latch, data bit 0 is its
    // new state.
    const bool on = (value & 1) != 0;
    switch (addr & 7) {
      case 1:
        board_.NmiEnable = on;
        break;
      case 3:
        board_.Video.BlueOn = on;
        break;
      case 4:
        board_.Video.StarsOn = on;
        break;
      case 6:
        board_.Video.FlipX = on;
        break;
      case 7:
        board_.Video.FlipY = on;
        break;
      default:
        break;
    }
    return;
  }
  if (addr < 0x8000) return;
  const uint8_t reg = addr & 3;
  if (addr & 0x100) board_.Ppi[0].Write(reg, value);
  if (addr & 0x200) board_.Ppi[1].Write(reg, value);
}

// In pages of 256 bytes: ROM 0x00-0x3F, work RAM 0x40-0x47, video RAM
// 0x48-0x4F (1 KiB twice), object RAM 0x50-0x57 (256 bytes eight times).
void MainBus::MapMemory(z80::MemoryMap& pages) {
  pages.Map(0x00, 0x40, board_.Rom.Main.data(), nullptr);
  pages.Map(0x40, 0x08, board_.Ram.data(), board_.Ram.data());
  for (int page = 0x48; page < 0x50; page += 4) pages.Map(page, 4, board_.VideoRam.data(), board_.VideoRam.data());
  for (int page = 0x50; page < 0x58; page++) pages.Map(page, 1, board_.ObjectRam.data(), board_.ObjectRam.data());
}

// Nothing answers in the main CPU's I/O space.
uint8_t MainBus::In(uint16_t) { return 0xFF; }
void MainBus::Out(uint16_t, uint8_t) {}

// Sound CPU map.

uint8_t SoundBus::Read(uint16_t addr) {
  if (addr < 0x2000) return board_.Rom.Sound[addr];
  if (addr < 0x8000) return 0xFF;
  if ((addr & 0x9000) == 0x8000) return board_.Sound.Ram[addr & 0x3FF];
  return 0xFF;  // the filter latch is write-only
}

void SoundBus::Write(uint16_t addr, uint8_t value) {
  if (addr < 0x8000) return;
  if ((addr & 0x9000) == 0x8000) {
    board_.Sound.Ram[addr & 0x3FF] = value;
    return;
  }
  // The filter latch takes its 12 bits from the address lines; the data bus
  // is not connected. Steps already due are run with the old filters.
  board_.Sound.Sync();
  board_.Sound.Filter = addr & 0xFFF;
}

// ROM at pages 0x00-0x1F; the 1 KiB of RAM wherever address bit 15 is set
// and bit 12 clear (0x80-0x8F, 0xA0-0xAF, 0xC0-0xCF, 0xE0-0xEF), four times
// in each of those blocks. The filter latch stays on the bus.
void SoundBus::MapMemory(z80::MemoryMap& pages) {
  pages.Map(0x00, 0x20, board_.Rom.Sound.data(), nullptr);
  for (int page = 0x80; page < 0x100; page += 4) {
    if ((page & 0x10) == 0) pages.Map(page, 4, board_.Sound.Ram.data(), board_.Sound.Ram.data());
  }
}

// The AY chips sit on port bits 4-7: bit 4 / 5 are AY 1's address / data
// strobes, bit 6 / 7 AY 0's.

uint8_t SoundBus::In(uint16_t port) {
  uint8_t value = 0xFF;
  if (port & 0x20) value = board_.Sound.Ay[1].Read();
  if (port & 0x80) value &= board_.Sound.Ay[0].Read();
  return value;
}

void SoundBus::Out(uint16_t port, uint8_t value) {
  // Bring the generators up to this moment before a register changes.
  // Selecting a register changes nothing they do, so an address strobe
  // alone needs no catching up: the steps due are run at the next data
  // strobe or batch, with the same result.
  const bool writesAy1 = (port & 0x30) == 0x20;
  const bool writesAy0 = (port & 0xC0) == 0x80;
  if (writesAy0 || writesAy1) board_.Sound.Sync();
  if (port & 0x10) {
    board_.Sound.Ay[1].Address(value);
  } else if (port & 0x20) {
    board_.Sound.Ay[1].Write(value);
  }
  if (port & 0x40) {
    board_.Sound.Ay[0].Address(value);
  } else if (port & 0x80) {
    board_.Sound.Ay[0].Write(value);
  }
}

}  // namespace board
