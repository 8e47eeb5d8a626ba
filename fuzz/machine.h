#pragma once

// A small machine the state and recording fuzz targets run what they read
// on: a board over ROMs whose two programs idle in place, the statistics
// tracker attached, and the checks every run must pass.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "board/gfx.h"
#include "board/render.h"
#include "stats/tracker.h"
#include "video/image.h"

namespace fuzz {

// The ROM set identity the fuzzed files are made for.
inline constexpr uint64_t kRomSet = 0x5EED5EED5EED5EEDu;

struct Machine {
  std::unique_ptr<assets::Roms> Roms = [] {
    auto roms = std::make_unique<assets::Roms>();
    roms->Main[0] = roms->Sound[0] = 0x18;  // jr $
    roms->Main[1] = roms->Sound[1] = 0xFE;
    return roms;
  }();
  std::unique_ptr<board::Board> Board = std::make_unique<board::Board>(*Roms);
  std::unique_ptr<board::Gfx> Gfx = std::make_unique<board::Gfx>(*Roms);
  stats::Tracker Tracker;
  video::Image Raw{board::kScreenWidth, board::kScreenHeight};
  std::vector<float> Samples;

  Machine() { Tracker.Attach(*Board); }

  // One frame with these inputs: it must end, its sound must stay within
  // full scale, and its picture must draw.
  void Frame(uint8_t in0, uint8_t in1, uint8_t in2) {
    Board->In0 = in0;
    Board->In1 = in1;
    Board->In2 = in2;
    Board->RunFrame();
    Tracker.Frame();
    Samples.clear();
    Board->DrainSamples(Samples);
    for (float v : Samples) {
      if (!(v >= -1.0f && v <= 1.0f)) std::abort();
    }
    board::Render(*Board, *Gfx, Raw);
  }
};

}  // namespace fuzz
