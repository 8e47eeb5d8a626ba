#pragma once

#include <memory>

#include "assets/roms.h"
#include "board/board.h"

namespace stats::testing {

// A board over blank ROMs: the tracker only reads its RAM and listens to its
// sound command latch, so no program needs to run.
struct Machine {
  std::unique_ptr<board::Board> Board = std::make_unique<board::Board>(assets::Roms{});

  std::array<uint8_t, 2048>& Ram() { return Board->Ram; }

  // Writes a decimal score into the game's three packed-decimal bytes.
  void Score(int s) {
    auto packed = [](int two) { return static_cast<uint8_t>((two / 10) << 4 | two % 10); };
    Ram()[0x0A2] = packed(s % 100);
    Ram()[0x0A3] = packed(s / 100 % 100);
    Ram()[0x0A4] = packed(s / 10000 % 100);
  }
};

}  // namespace stats::testing
