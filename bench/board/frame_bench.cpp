// RunFrame plus DrainSamples with both CPUs busy: the main program polls the
// PPIs, fills video and object RAM, sends sound commands and toggles the
// sound interrupt line; the sound program writes AY registers every few
// instructions, so the mixer catches up in many small batches. And taking
// and restoring a snapshot of that board, as the rewind buffer does every
// tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "board/snapshot.h"
#include "debug/engine.h"
#include "support/alloc_counter.h"

namespace {

void put(std::span<uint8_t> mem, uint16_t at, std::initializer_list<uint8_t> code) {
  for (uint8_t v : code) mem[at++] = v;
}

std::unique_ptr<assets::Roms> busyRoms() {
  auto roms = std::make_unique<assets::Roms>();
  put(roms->Main, 0x0000,
      {
          0x31, 0x00, 0x48,        // ld sp,0x4800
          0x3E, 0x80,              // ld a,0x80
          0x32, 0x03, 0x82,        // ld (0x8203),a    PPI 1 all outputs
          0x3E, 0x01,              // ld a,1
          0x32, 0x01, 0x68,        // ld (0x6801),a    NMI on
          0x21, 0x00, 0x48,        // ld hl,0x4800
          0x11, 0x00, 0x50,        // ld de,0x5000
          0x3A, 0x00, 0x81,        // loop: ld a,(0x8100)   controls
          0x47,                    // ld b,a
          0x3A, 0x01, 0x81,        // ld a,(0x8101)
          0xA8,                    // xor b
          0x77,                    // ld (hl),a         video RAM
          0x23,                    // inc hl
          0x7C,                    // ld a,h
          0xE6, 0x03,              // and 0x03
          0xF6, 0x48,              // or 0x48
          0x67,                    // ld h,a            stay in 0x4800-0x4BFF
          0x12,                    // ld (de),a         object RAM
          0x1C,                    // inc e
          0x81,                    // add a,c
          0x4F,                    // ld c,a
          0x32, 0x00, 0x82,        // ld (0x8200),a     sound command
          0xDD, 0x21, 0x00, 0x40,  // ld ix,0x4000
          0xDD, 0x34, 0x05,        // inc (ix+5)
          0xC5,                    // push bc
          0xC1,                    // pop bc
          0x79,                    // ld a,c
          0xE6, 0x08,              // and 0x08
          0x32, 0x01, 0x82,        // ld (0x8201),a     sound IRQ line
          0x18, 0xD8,              // jr loop
      });
  put(roms->Main, 0x0066,
      {
          0xF5,              // push af
          0x3A, 0x02, 0x81,  // ld a,(0x8102)
          0x32, 0x10, 0x40,  // ld (0x4010),a
          0xF1,              // pop af
          0xED, 0x45,        // retn
      });
  put(roms->Sound, 0x0000,
      {
          0x31, 0x00, 0x84,  // ld sp,0x8400
          0xED, 0x56,        // im 1
          0xFB,              // ei
          0x21, 0x00, 0x80,  // ld hl,0x8000
          0x0E, 0x00,        // ld c,0
          0x79,              // loop: ld a,c
          0xE6, 0x0F,        // and 0x0f
          0xFE, 0x0E,        // cp 14
          0x30, 0x0C,        // jr nc,skip
          0xD3, 0x40,        // out (0x40),a      AY 0 address
          0xD3, 0x10,        // out (0x10),a      AY 1 address
          0x79,              // ld a,c
          0x0F,              // rrca
          0xEE, 0x55,        // xor 0x55
          0xD3, 0x80,        // out (0x80),a      AY 0 data
          0xD3, 0x20,        // out (0x20),a      AY 1 data
          0x0C,              // skip: inc c
          0x77,              // ld (hl),a
          0x2C,              // inc l
          0x79,              // ld a,c
          0xE6, 0x3F,        // and 0x3f
          0x20, 0xE5,        // jr nz,loop
          0x32, 0xBC, 0x9A,  // ld (0x9abc),a     filter latch
          0x18, 0xE0,        // jr loop
      });
  put(roms->Sound, 0x0038,
      {
          0xF5,              // push af
          0x3E, 0x0E,        // ld a,14
          0xD3, 0x40,        // out (0x40),a
          0xDB, 0x80,        // in a,(0x80)       the command
          0x32, 0x00, 0x83,  // ld (0x8300),a
          0xF1,              // pop af
          0xFB,              // ei
          0xED, 0x4D,        // reti
      });
  return roms;
}

// Warms the board up and checks that both programs really run: the NMI
// handler has copied PPI 0 port C, the sound CPU's interrupt handler has
// fetched commands and the AY registers have been written.
struct CommandCounter : board::SoundCommandListener {
  int Commands = 0;
  void SoundCommandWritten(uint8_t) override { Commands++; }
};

bool warmUp(board::Board& b, CommandCounter& commands) {
  b.SetRate(48484);
  b.Sound.CommandListener = &commands;
  for (int i = 0; i < 10; i++) b.RunFrame(), b.DrainSamples();
  return b.Ram[0x10] == 0xF1 && commands.Commands > 1000 && b.Sound.Ay[0].State.Reg[5] != 0 &&
         b.Sound.Ay[1].State.Reg[12] != 0 && b.Sound.Filter == 0xABC;
}

// A board running both programs, warmed up, and the counter of its sound
// commands; nullptr, the benchmark skipped, when they do not run as intended.
struct WarmBoard {
  CommandCounter Commands;
  std::unique_ptr<board::Board> Board;
};

std::unique_ptr<WarmBoard> warmBoard(benchmark::State& state) {
  auto warm = std::make_unique<WarmBoard>();
  warm->Board = std::make_unique<board::Board>(*busyRoms());
  if (!warmUp(*warm->Board, warm->Commands)) {
    state.SkipWithError("the benchmark programs do not run as intended");
    return nullptr;
  }
  return warm;
}

// allocs: the heap allocations of the whole process over the timed frames.
void report(benchmark::State& state, uint64_t allocs, uint64_t samples) {
  const double frames = double(state.iterations());
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = double(allocs) / frames;
  state.counters["samples/frame"] = double(samples) / frames / 2;
}

// The host's way: a new sample list per frame.
void BM_RunFrameAndDrain(benchmark::State& state) {
  const auto warm = warmBoard(state);
  if (!warm) return;
  board::Board* const b = warm->Board.get();
  uint64_t samples = 0;
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) {
    b->RunFrame();
    std::vector<float> s = b->DrainSamples();
    samples += s.size();
    benchmark::DoNotOptimize(s.data());
  }
  report(state, testsupport::Allocations() - before, samples);
}
BENCHMARK(BM_RunFrameAndDrain)->Unit(benchmark::kMicrosecond);

// Draining into a buffer the caller keeps: no allocation at all.
void BM_RunFrameAndDrainInto(benchmark::State& state) {
  const auto warm = warmBoard(state);
  if (!warm) return;
  board::Board* const b = warm->Board.get();
  std::vector<float> buf;
  buf.reserve(4096);
  uint64_t samples = 0;
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) {
    b->RunFrame();
    buf.clear();
    b->DrainSamples(buf);
    samples += buf.size();
    benchmark::DoNotOptimize(buf.data());
  }
  report(state, testsupport::Allocations() - before, samples);
}
BENCHMARK(BM_RunFrameAndDrainInto)->Unit(benchmark::kMicrosecond);

// One snapshot of the drained board into the same storage, over and over.
void BM_TakeSnapshot(benchmark::State& state) {
  const auto warm = warmBoard(state);
  if (!warm) return;
  board::Board* const b = warm->Board.get();
  board::Snapshot snapshot;
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) {
    b->TakeSnapshot(snapshot);
    benchmark::DoNotOptimize(snapshot.State.Ram.data());
  }
  state.counters["allocs"] = double(testsupport::Allocations() - before) / double(state.iterations());
  state.counters["bytes"] = double(sizeof(board::Snapshot));
}
BENCHMARK(BM_TakeSnapshot);

// The board put back to one snapshot, over and over.
void BM_Restore(benchmark::State& state) {
  const auto warm = warmBoard(state);
  if (!warm) return;
  board::Board* const b = warm->Board.get();
  board::Snapshot snapshot;
  b->TakeSnapshot(snapshot);
  b->RunFrame();
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) {
    b->Restore(snapshot);
    benchmark::DoNotOptimize(b->Ram.data());
  }
  state.counters["allocs"] = double(testsupport::Allocations() - before) / double(state.iterations());
}
BENCHMARK(BM_Restore);

// The program's frame with the debugger's engine attached and nothing set:
// Checks() is false, so it is RunFrame, at RunFrame's cost.
void BM_RunFrameEngineIdle(benchmark::State& state) {
  const auto warm = warmBoard(state);
  if (!warm) return;
  board::Board* const b = warm->Board.get();
  debug::Engine engine;
  engine.Attach(*b);
  std::vector<float> buf;
  buf.reserve(4096);
  for (auto _ : state) {
    if (engine.Checks() || !b->AtFrameStart()) {
      engine.RunChecked();
    } else {
      b->RunFrame();
    }
    buf.clear();
    b->DrainSamples(buf);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["real time ratio"] =
      benchmark::Counter(double(state.iterations()) * board::kFrameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunFrameEngineIdle)->Unit(benchmark::kMicrosecond);

// The checked frame with four breakpoints set on both CPUs (none reached):
// the cost of asking the engine around every instruction. "real time ratio"
// is board time over the time taken: how many times faster than the machine.
void BM_RunFrameCheckedBreakpoints(benchmark::State& state) {
  const auto warm = warmBoard(state);
  if (!warm) return;
  board::Board* const b = warm->Board.get();
  debug::Engine engine;
  engine.Attach(*b);
  for (uint16_t address : {0x1000, 0x2000}) {
    if (!engine.AddBreakpoint(board::Side::kMain, address) || !engine.AddBreakpoint(board::Side::kSound, address)) {
      state.SkipWithError("cannot set the breakpoints");
      return;
    }
  }
  std::vector<float> buf;
  buf.reserve(4096);
  for (auto _ : state) {
    if (!engine.RunChecked()) {
      state.SkipWithError("a breakpoint stopped the frame");
      return;
    }
    buf.clear();
    b->DrainSamples(buf);
    benchmark::DoNotOptimize(buf.data());
  }
  state.counters["real time ratio"] =
      benchmark::Counter(double(state.iterations()) * board::kFrameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunFrameCheckedBreakpoints)->Unit(benchmark::kMicrosecond);

}  // namespace
