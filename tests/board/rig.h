#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"

namespace board::testing {

// A board over a ROM set made in the test. Both programs start as "JR $", so
// a CPU without a program of its own idles in place. Code is poked into the
// board's own ROM copy, so it may be changed after construction.
struct Rig {
  std::unique_ptr<board::Board> Board = std::make_unique<board::Board>(assets::Roms{});

  Rig() {
    Main(0, {0x18, 0xFE});
    Sound(0, {0x18, 0xFE});
  }

  static void Put(std::span<uint8_t> mem, uint16_t at, std::initializer_list<uint8_t> code) {
    for (uint8_t v : code) mem[at++] = v;
  }
  void Main(uint16_t at, std::initializer_list<uint8_t> code) { Put(Board->Rom.Main, at, code); }
  void Sound(uint16_t at, std::initializer_list<uint8_t> code) { Put(Board->Rom.Sound, at, code); }
};

// A sound command listener that keeps every byte it hears.
struct Heard : SoundCommandListener {
  std::vector<int> Commands;
  void SoundCommandWritten(uint8_t command) override { Commands.push_back(command); }
};

}  // namespace board::testing
