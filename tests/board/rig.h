#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "assets/roms.h"
#include "board/board.h"

namespace board::testing {

// A board over a ROM set made in the test. Both programs start as "JR $", so
// a CPU without a program of its own idles in place. The board keeps a
// reference to the ROM set, so code may be poked in after construction.
struct Rig {
  std::unique_ptr<assets::Roms> roms = std::make_unique<assets::Roms>();
  std::unique_ptr<Board> b;

  Rig() {
    Put(roms->Main, 0, {0x18, 0xFE});
    Put(roms->Sound, 0, {0x18, 0xFE});
    b = New(*roms);
  }

  static void Put(std::span<uint8_t> mem, uint16_t at, std::initializer_list<uint8_t> code) {
    for (uint8_t v : code) mem[at++] = v;
  }
  void Main(uint16_t at, std::initializer_list<uint8_t> code) { Put(roms->Main, at, code); }
  void Sound(uint16_t at, std::initializer_list<uint8_t> code) { Put(roms->Sound, at, code); }
};

}  // namespace board::testing
