#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "cabinet/cabinet.h"
#include "platform/fake/platform.h"
#include "support/romset.h"

namespace cabinet::bench {

// A cabinet on the fake platform over the tests' ROM set with both CPUs in a
// busy loop, its files in a temporary folder of its own and its sound not
// kept: what the cabinet benchmarks tick.
struct BenchCabinet {
  testing::TempDir Tmp;
  platform::fake::Platform P;
  std::unique_ptr<Cabinet> C;

  // Builds the cabinet with these options (the ROM set and the
  // configuration folder are its own); false, with the reason given to
  // state, when it cannot be built.
  bool Build(benchmark::State& state, CabinetOptions options) {
    P.Audio.Keep = false;
    if (auto err = testing::WriteROMSet(Tmp.Path("roms.zip"), testing::Program::kBusy); !err.empty()) {
      state.SkipWithError(err.c_str());
      return false;
    }
    options.ZipPaths = {Tmp.Path("roms.zip")};
    options.ConfigDir = Tmp.Path("");
    auto built = Cabinet::Create(std::move(options), {P.Input, P.Window, P.Audio, P.Pacing});
    if (!built) {
      state.SkipWithError(built.error().Message.c_str());
      return false;
    }
    C = std::move(*built);
    return true;
  }
  // One tick: input, Update, Layout, Draw and the sound pull.
  void Tick() { P.Tick(*C); }
};

}  // namespace cabinet::bench
