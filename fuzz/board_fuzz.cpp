// The board on an arbitrary ROM set for a few frames with arbitrary inputs:
// both CPUs, the PPIs, the sound generators and the mixer, and the renderer
// on whatever the programs leave in the video memories.
//
// Input: DSW1, DSW2, a control byte (bit 0: run two frames instead of one; bit
// 2: reset the board after the first frame), then In0, In1 and In2 for each
// frame, then the ROM bytes: the first half of them is the main program from
// 0x0000, the second half the sound program from 0x0000, and the graphics ROM
// and colour PROM are all of them repeated.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "board/gfx.h"
#include "board/render.h"
#include "video/image.h"

namespace {

void fillRepeating(std::span<uint8_t> dst, std::span<const uint8_t> src) {
  if (src.empty()) return;
  for (size_t i = 0; i < dst.size(); i++) dst[i] = src[i % src.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t dsw1 = data[0], dsw2 = data[1], ctl = data[2];
  const int frames = (ctl & 1) + 1;
  const size_t inputsAt = 3;
  const size_t romAt = std::min(size, inputsAt + 3 * static_cast<size_t>(frames));
  const std::span<const uint8_t> rom(data + romAt, size - romAt);
  const std::span<const uint8_t> mainPart = rom.first(rom.size() / 2);
  const std::span<const uint8_t> soundPart = rom.subspan(rom.size() / 2);

  auto roms = std::make_unique<assets::Roms>();
  std::copy_n(mainPart.begin(), std::min(mainPart.size(), roms->Main.size()), roms->Main.begin());
  std::copy_n(soundPart.begin(), std::min(soundPart.size(), roms->Sound.size()), roms->Sound.begin());
  fillRepeating(roms->Gfx, rom);
  fillRepeating(roms->Prom, rom);

  const auto b = std::make_unique<board::Board>(*roms);
  const auto gfx = std::make_unique<board::Gfx>(*roms);
  b->Dsw1 = dsw1;
  b->Dsw2 = dsw2;
  video::Image raw(board::kScreenWidth, board::kScreenHeight), up(board::kScreenHeight, board::kScreenWidth);
  std::vector<float> samples;
  for (int f = 0; f < frames; f++) {
    const size_t in = inputsAt + 3 * static_cast<size_t>(f);
    b->In0 = in < size ? data[in] : 0xFF;
    b->In1 = in + 1 < size ? data[in + 1] : 0xFF;
    b->In2 = in + 2 < size ? data[in + 2] : 0xFF;
    b->RunFrame();
    samples.clear();
    b->DrainSamples(samples);
    // The mixer's output is clamped to full scale; anything else would reach
    // the speaker as a crack or as silence.
    for (float v : samples) {
      if (!(v >= -1.0f && v <= 1.0f)) std::abort();
    }
    board::Render(*b, *gfx, raw);
    board::RenderHud(*b, *gfx, raw);
    board::Rotate(raw, up);
    if (f == 0 && (ctl & 4)) b->Reset();
  }
  return 0;
}
