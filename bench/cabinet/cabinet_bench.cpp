// Ticks of the whole cabinet per second, in each presentation: what the
// host's 60 ticks a second leave to spare.

#include <benchmark/benchmark.h>

#include "cabinet/cabinet.h"
#include "cabinet/settings.h"
#include "platform/fake/platform.h"
#include "support/romset.h"

namespace {

using cabinet::testing::Program;
using cabinet::testing::TempDir;
using cabinet::testing::WriteROMSet;

enum Presentation { kLandscapePlus, kPortrait, kDipScreen };

void BM_Tick(benchmark::State& state, Presentation presentation) {
  TempDir tmp;
  if (auto err = WriteROMSet(tmp.Path("roms.zip"), Program::Busy); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  cabinet::SetConfigDir(tmp.Path(""));
  platform::fake::Platform p;
  p.audio.Keep = false;
  auto c = cabinet::New({tmp.Path("roms.zip")}, presentation == kPortrait, presentation == kLandscapePlus,
                        {p.input, p.window, p.audio});
  if (!c) {
    state.SkipWithError(c.error().Text.c_str());
    return;
  }
  if (presentation == kDipScreen) (*c)->dip->Open();
  for (auto _ : state) p.Tick(**c);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Tick, landscape_plus, kLandscapePlus);
BENCHMARK_CAPTURE(BM_Tick, portrait, kPortrait);
BENCHMARK_CAPTURE(BM_Tick, dip_screen, kDipScreen);

}  // namespace
