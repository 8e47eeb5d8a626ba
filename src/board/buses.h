#pragma once

#include <cstdint>

#include "z80/cpu.h"

namespace board {

struct Board;

// The main CPU's address decoder: ROM, work RAM, video RAM, object RAM, the
// latch block and the two PPIs. Its I/O space is empty.
class MainBus final : public z80::Bus {
 public:
  explicit MainBus(Board& board) : board_(board) {}
  // Maps the plain memory of this map (ROM for reading; work, video and
  // object RAM with their mirrors) into `pages`: a CPU with them reaches that
  // memory without the bus, exactly as Read and Write would, and a debugger
  // reads it through them without side effects.
  void MapMemory(z80::MemoryMap& pages);
  uint8_t Read(uint16_t addr) override;
  void Write(uint16_t addr, uint8_t value) override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  Board& board_;
};

// The sound CPU's address decoder: ROM, sound RAM and the filter latch in
// memory; the two AY chips in I/O space, decoded by port bits 4-7.
class SoundBus final : public z80::Bus {
 public:
  explicit SoundBus(Board& board) : board_(board) {}
  // Maps ROM (for reading) and the sound RAM's mirrors into `pages`.
  void MapMemory(z80::MemoryMap& pages);
  uint8_t Read(uint16_t addr) override;
  void Write(uint16_t addr, uint8_t value) override;
  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  Board& board_;
};

}  // namespace board
