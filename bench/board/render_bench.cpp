// What Draw costs in the landscape view: the full picture and the HUD layer,
// both turned upright, composed into the landscape canvas. The board is as
// busy as the video circuit gets: stars on in the phase that shows them all,
// every tile drawn, eight sprites and eight bullets on the picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "board/gfx.h"
#include "board/render.h"
#include "support/alloc_counter.h"
#include "video/landscape.h"

namespace board {
namespace {

void BM_LandscapeFrame(benchmark::State& state) {
  std::mt19937 rng(1);
  assets::Roms roms;
  for (auto& v : roms.Gfx) v = static_cast<uint8_t>(rng());
  for (auto& v : roms.Prom) v = static_cast<uint8_t>(rng());
  auto b = std::make_unique<Board>(roms);
  const auto gfx = std::make_unique<Gfx>(roms);
  for (auto& v : b->VideoRam) v = static_cast<uint8_t>(rng());
  for (int j = 0; j < 32; ++j) {
    b->ObjectRam[2 * j] = static_cast<uint8_t>(rng());
    b->ObjectRam[2 * j + 1] = static_cast<uint8_t>(j);
  }
  for (int n = 0; n < 8; ++n) {
    uint8_t* s = &b->ObjectRam[0x40 + 4 * n];
    s[0] = static_cast<uint8_t>(40 + 20 * n);  // row position: all on the picture
    s[1] = static_cast<uint8_t>(n | (n & 3) << 6);
    s[2] = static_cast<uint8_t>(n);
    s[3] = static_cast<uint8_t>(30 * n + 20);
    uint8_t* bl = &b->ObjectRam[0x60 + 4 * n];
    bl[1] = static_cast<uint8_t>(20 * n + 50);
    bl[3] = static_cast<uint8_t>(25 * n);
  }
  b->Video.StarsOn = true;
  b->Video.BlueOn = true;
  b->Video.StarBlink = 3;

  video::Image picture(kScreenWidth, kScreenHeight), hud(kScreenWidth, kScreenHeight);
  video::Image upright(kScreenHeight, kScreenWidth), uprightHud(kScreenHeight, kScreenWidth);
  video::Image canvas(video::kLandscapeW, video::kLandscapeH);

  auto frame = [&] {
    Render(*b, *gfx, picture);
    RenderHud(*b, *gfx, hud);
    Rotate(picture, upright);
    Rotate(hud, uprightHud);
    video::Landscape(canvas, upright, uprightHud);
  };
  // The timing loop itself allocates now and then, so the frame's own
  // allocations are counted once, outside it. Every heap allocation of the
  // program is counted, so the benchmark can show that a drawn frame makes none.
  const uint64_t before = testsupport::Allocations();
  frame();
  const uint64_t made = testsupport::Allocations() - before;

  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(canvas.Pix.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());  // items/s = displayed frames per second
  state.counters["allocs_per_frame"] = static_cast<double>(made);
}
BENCHMARK(BM_LandscapeFrame)->Unit(benchmark::kMicrosecond);

// The pieces on their own, to see where the time goes.
struct Pieces {
  assets::Roms roms;
  std::unique_ptr<Board> b;
  std::unique_ptr<Gfx> gfx;
  video::Image picture{kScreenWidth, kScreenHeight}, upright{kScreenHeight, kScreenWidth};
  video::Image canvas{video::kLandscapeW, video::kLandscapeH};
  Pieces() {
    std::mt19937 rng(2);
    for (auto& v : roms.Gfx) v = static_cast<uint8_t>(rng());
    b = std::make_unique<Board>(roms);
    gfx = std::make_unique<Gfx>(roms);
    for (auto& v : b->VideoRam) v = static_cast<uint8_t>(rng());
    for (int i = 0; i < 0x80; ++i) b->ObjectRam[i] = static_cast<uint8_t>(rng());
    b->Video.StarsOn = true;
    b->Video.StarBlink = 3;
  }
};

void BM_Render(benchmark::State& state) {
  Pieces p;
  for (auto _ : state) {
    Render(*p.b, *p.gfx, p.picture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Render)->Unit(benchmark::kMicrosecond);

void BM_RenderHUD(benchmark::State& state) {
  Pieces p;
  for (auto _ : state) {
    RenderHud(*p.b, *p.gfx, p.picture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderHUD)->Unit(benchmark::kMicrosecond);

void BM_Rotate(benchmark::State& state) {
  Pieces p;
  for (auto _ : state) {
    Rotate(p.picture, p.upright);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Rotate)->Unit(benchmark::kMicrosecond);

void BM_Landscape(benchmark::State& state) {
  Pieces p;
  for (auto _ : state) {
    video::Landscape(p.canvas, p.upright, p.upright);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Landscape)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace board
