// Ticks of the whole cabinet per second, in each presentation: what the
// host's 60 ticks a second leave to spare. And the landscape view with the
// rewind buffer taking a state every tick against the same without it, with
// the memory the buffer takes for its minute. And the landscape view at
// run-ahead 0, 1 and 2, one after the other: what the hidden frames cost.

#include <benchmark/benchmark.h>

#include "bench_cabinet.h"

namespace {

enum Presentation { kLandscapePlus, kPortrait, kDipScreen };

void BM_Tick(benchmark::State& state, Presentation presentation, bool rewind = true, int runAhead = 0) {
  cabinet::bench::BenchCabinet b;
  if (presentation == kDipScreen) b.P.Input.HoldKey(platform::Key::kTab, 0);
  if (!b.Build(state, {.View = presentation == kPortrait ? cabinet::StartView::kClassic : cabinet::StartView::kPlus,
                       .Rewind = rewind,
                       .RunAhead = runAhead})) {
    return;
  }
  b.Tick();  // the first tick, which opens the DIP screen when it is wanted
  for (auto _ : state) b.Tick();
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rewind MB"] = static_cast<double>(b.C->RewindBytes()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_Tick, landscape_plus, kLandscapePlus);
// The two rewind cases one after the other, twice, so that a machine that
// speeds up or slows down during the run shows in both.
BENCHMARK_CAPTURE(BM_Tick, rewind_off, kLandscapePlus, false);
BENCHMARK_CAPTURE(BM_Tick, rewind_on, kLandscapePlus, true);
BENCHMARK_CAPTURE(BM_Tick, rewind_off_again, kLandscapePlus, false);
BENCHMARK_CAPTURE(BM_Tick, rewind_on_again, kLandscapePlus, true);
BENCHMARK_CAPTURE(BM_Tick, run_ahead_0, kLandscapePlus, true, 0);
BENCHMARK_CAPTURE(BM_Tick, run_ahead_1, kLandscapePlus, true, 1);
BENCHMARK_CAPTURE(BM_Tick, run_ahead_2, kLandscapePlus, true, 2);
BENCHMARK_CAPTURE(BM_Tick, portrait, kPortrait);
BENCHMARK_CAPTURE(BM_Tick, dip_screen, kDipScreen);

}  // namespace
