// Ticks of the whole cabinet per second in the landscape view while a video
// recording runs, against the same without it, and what the encoding costs
// beside the game: the CPU time of the program's other threads (the encoder
// and the H.264 library's helpers) as a share of the wall time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>

#include "bench_cabinet.h"

namespace {

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Recording(benchmark::State& state, bool recording) {
  cabinet::bench::BenchCabinet b;
  if (!b.Build(state,
               {.View = cabinet::StartView::kPlus, .VideoPath = recording ? b.Tmp.Path("run.mp4") : std::string()})) {
    return;
  }
  b.Tick();  // the first tick starts the recording
  const auto wall = std::chrono::steady_clock::now();
  const double process = Seconds(CLOCK_PROCESS_CPUTIME_ID), thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) b.Tick();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const double game = Seconds(CLOCK_THREAD_CPUTIME_ID) - thread;
  const double others = Seconds(CLOCK_PROCESS_CPUTIME_ID) - process - game;
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["game CPU %"] = 100 * game / seconds;
  state.counters["encoder CPU %"] = 100 * others / seconds;
  b.C->Close();
}
BENCHMARK_CAPTURE(BM_Recording, off, false)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();
BENCHMARK_CAPTURE(BM_Recording, on, true)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();

}  // namespace
