// Ticks of the whole cabinet per second, in each presentation: what the
// host's 60 ticks a second leave to spare. And the landscape view with the
// rewind buffer taking a state every tick against the same without it, with
// the memory the buffer takes for its minute. And the landscape view at
// run-ahead 0, 1 and 2, one after the other: what the hidden frames cost.

#include <benchmark/benchmark.h>

#include "cabinet/cabinet.h"
#include "platform/fake/platform.h"
#include "support/romset.h"

namespace {

using cabinet::testing::Program;
using cabinet::testing::TempDir;
using cabinet::testing::WriteROMSet;

enum Presentation { kLandscapePlus, kPortrait, kDipScreen };

void BM_Tick(benchmark::State& state, Presentation presentation, bool rewind = true, int runAhead = 0) {
  TempDir tmp;
  if (auto err = WriteROMSet(tmp.Path("roms.zip"), Program::Busy); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  platform::fake::Platform p;
  p.Audio.Keep = false;
  if (presentation == kDipScreen) p.Input.HoldKey(platform::Key::kTab, 0);
  auto c =
      cabinet::Cabinet::Create(cabinet::CabinetOptions{.ZipPaths = {tmp.Path("roms.zip")},
                                                       .View = presentation == kPortrait ? cabinet::StartView::kClassic
                                                                                         : cabinet::StartView::kPlus,
                                                       .ConfigDir = tmp.Path(""),
                                                       .Rewind = rewind,
                                                       .RunAhead = runAhead},
                               {p.Input, p.Window, p.Audio});
  if (!c) {
    state.SkipWithError(c.error().Message.c_str());
    return;
  }
  p.Tick(**c);  // the first tick, which opens the DIP screen when it is wanted
  for (auto _ : state) p.Tick(**c);
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rewind MB"] = static_cast<double>((*c)->RewindBytes()) / (1 << 20);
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
