// Ticks of the whole cabinet per second in the landscape view while a video
// recording runs, against the same without it, and what the encoding costs
// beside the game: the CPU time of the program's other threads (the encoder
// and the H.264 library's helpers) as a share of the wall time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>

#include "cabinet/cabinet.h"
#include "platform/fake/platform.h"
#include "support/romset.h"

namespace {

using cabinet::testing::Program;
using cabinet::testing::TempDir;
using cabinet::testing::WriteROMSet;

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Recording(benchmark::State& state, bool recording) {
  TempDir tmp;
  if (auto err = WriteROMSet(tmp.Path("roms.zip"), Program::Busy); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  platform::fake::Platform p;
  p.Audio.Keep = false;
  auto c =
      cabinet::Cabinet::Create(cabinet::CabinetOptions{.ZipPaths = {tmp.Path("roms.zip")},
                                                       .View = cabinet::StartView::kPlus,
                                                       .ConfigDir = tmp.Path(""),
                                                       .VideoPath = recording ? tmp.Path("run.mp4") : std::string()},
                               {p.Input, p.Window, p.Audio});
  if (!c) {
    state.SkipWithError(c.error().Message.c_str());
    return;
  }
  p.Tick(**c);  // the first tick starts the recording
  const auto wall = std::chrono::steady_clock::now();
  const double process = Seconds(CLOCK_PROCESS_CPUTIME_ID), thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) p.Tick(**c);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const double game = Seconds(CLOCK_THREAD_CPUTIME_ID) - thread;
  const double others = Seconds(CLOCK_PROCESS_CPUTIME_ID) - process - game;
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["game CPU %"] = 100 * game / seconds;
  state.counters["encoder CPU %"] = 100 * others / seconds;
  (*c)->Close();
}
BENCHMARK_CAPTURE(BM_Recording, off, false)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();
BENCHMARK_CAPTURE(BM_Recording, on, true)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();

}  // namespace
