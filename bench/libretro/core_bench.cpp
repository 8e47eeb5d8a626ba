// The libretro core as a front end drives it, loaded from the built
// raidline_libretro.so with dlopen and called through its retro_* functions
// with callbacks that only take what they are given: retro_run per second in
// each view (landscape with RAIDLINE+, portrait, portrait with the front end
// rotating), and retro_serialize and retro_unserialize, which a front end's
// run-ahead calls at every frame, alone and as the pair. Beside them in the
// same run, over the same ROM set (the tests' set with both CPUs busy), the
// program's own tick (the whole cabinet on the fake platform, in both
// presentations) and the session's frame alone (RunFrames, its sound and
// EndTick, no picture): what the core adds to the machine.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <libretro.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "assets/roms.h"
#include "bench_cabinet.h"
#include "board/wiring.h"
#include "session/session.h"
#include "support/alloc_counter.h"
#include "support/romset.h"

namespace {

// The retro_* functions of the loaded core.
struct Api {
  void (*SetEnvironment)(retro_environment_t);
  void (*SetVideoRefresh)(retro_video_refresh_t);
  void (*SetAudioSampleBatch)(retro_audio_sample_batch_t);
  void (*SetInputPoll)(retro_input_poll_t);
  void (*SetInputState)(retro_input_state_t);
  void (*Init)();
  void (*Deinit)();
  bool (*LoadGame)(const retro_game_info*);
  void (*UnloadGame)();
  void (*Run)();
  size_t (*SerializeSize)();
  bool (*Serialize)(void*, size_t);
  bool (*Unserialize)(const void*, size_t);
};

// The library, opened once for the whole run; empty with the reason in
// Error when it cannot be.
struct Library {
  Api Calls{};
  std::string Error;

  Library() {
    void* handle = dlopen(RAIDLINE_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      Error = dlerror();
      return;
    }
    auto find = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      if (!function && Error.empty()) Error = std::string("no ") + name + " in " RAIDLINE_LIBRETRO_CORE;
    };
    find(Calls.SetEnvironment, "retro_set_environment");
    find(Calls.SetVideoRefresh, "retro_set_video_refresh");
    find(Calls.SetAudioSampleBatch, "retro_set_audio_sample_batch");
    find(Calls.SetInputPoll, "retro_set_input_poll");
    find(Calls.SetInputState, "retro_set_input_state");
    find(Calls.Init, "retro_init");
    find(Calls.Deinit, "retro_deinit");
    find(Calls.LoadGame, "retro_load_game");
    find(Calls.UnloadGame, "retro_unload_game");
    find(Calls.Run, "retro_run");
    find(Calls.SerializeSize, "retro_serialize_size");
    find(Calls.Serialize, "retro_serialize");
    find(Calls.Unserialize, "retro_unserialize");
  }
};

const Library& Core() {
  static const Library library;
  return library;
}

// The front end's side: the options it answers with and what it was given.
struct Frontend {
  const char* View = "landscape";
  const char* Rotation = "picture";
  uint64_t Pixels = 0;
  uint64_t SoundFrames = 0;
};
Frontend frontend;

bool Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const std::string_view key = variable->key;
      variable->value = key == "raidline_view"       ? frontend.View
                        : key == "raidline_rotation" ? frontend.Rotation
                                                     : nullptr;
      return variable->value != nullptr;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = false;
      return true;
    default:
      return false;  // no log interface, no save folder
  }
}
void Video(const void* pixels, unsigned width, unsigned height, size_t) {
  benchmark::DoNotOptimize(pixels);
  frontend.Pixels += uint64_t{width} * height;
}
size_t Sound(const int16_t*, size_t frames) {
  frontend.SoundFrames += frames;
  return frames;
}
void Poll() {}
int16_t Input(unsigned, unsigned, unsigned, unsigned) { return 0; }

enum class View { kLandscapePlus, kPortrait, kPortraitFrontendRotates };

// The core on the busy set in a view, loaded for one benchmark and unloaded
// after it; Loaded is false, with the reason given to state, when it cannot
// be.
struct LoadedCore {
  cabinet::testing::TempDir Tmp;
  const Api& Calls = Core().Calls;
  bool Loaded = false;

  LoadedCore(benchmark::State& state, View view) {
    if (!Core().Error.empty()) {
      state.SkipWithError(Core().Error.c_str());
      return;
    }
    const std::string zip = Tmp.Path("roms.zip");
    if (auto err = cabinet::testing::WriteROMSet(zip, cabinet::testing::Program::kBusy); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    frontend.View = view == View::kLandscapePlus ? "landscape" : "portrait";
    frontend.Rotation = view == View::kPortraitFrontendRotates ? "frontend" : "picture";
    Calls.SetEnvironment(Environment);
    Calls.SetVideoRefresh(Video);
    Calls.SetAudioSampleBatch(Sound);
    Calls.SetInputPoll(Poll);
    Calls.SetInputState(Input);
    Calls.Init();
    const retro_game_info game{.path = zip.c_str(), .data = nullptr, .size = 0, .meta = nullptr};
    if (!Calls.LoadGame(&game)) {
      state.SkipWithError("the core does not load the busy set");
      return;
    }
    Loaded = true;
    for (int f = 0; f < 10; f++) Calls.Run();  // both programs past their start
  }
  ~LoadedCore() {
    if (Loaded) Calls.UnloadGame();
    Calls.Deinit();
  }
};

void Rate(benchmark::State& state, const char* name, uint64_t allocs) {
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_CoreRun(benchmark::State& state, View view) {
  LoadedCore core(state, view);
  if (!core.Loaded) return;
  frontend.Pixels = frontend.SoundFrames = 0;
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) core.Calls.Run();
  Rate(state, "runs/s", testsupport::Allocations() - before);
  state.counters["pixels"] = static_cast<double>(frontend.Pixels) / static_cast<double>(state.iterations());
  state.counters["sound frames"] = static_cast<double>(frontend.SoundFrames) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_CoreRun, landscape_plus, View::kLandscapePlus)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CoreRun, portrait, View::kPortrait)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CoreRun, portrait_frontend_rotates, View::kPortraitFrontendRotates)->Unit(benchmark::kMicrosecond);

enum class StateCall { kSerialize, kUnserialize, kBoth };

// The state of a running machine taken, put back, or both as run-ahead does.
void BM_CoreState(benchmark::State& state, StateCall call) {
  LoadedCore core(state, View::kLandscapePlus);
  if (!core.Loaded) return;
  std::vector<uint8_t> saved(core.Calls.SerializeSize());
  if (!core.Calls.Serialize(saved.data(), saved.size())) {
    state.SkipWithError("retro_serialize refuses the machine's state");
    return;
  }
  bool ok = true;
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) {
    if (call != StateCall::kUnserialize) ok = core.Calls.Serialize(saved.data(), saved.size()) && ok;
    if (call != StateCall::kSerialize) ok = core.Calls.Unserialize(saved.data(), saved.size()) && ok;
    benchmark::DoNotOptimize(saved.data());
  }
  if (!ok) state.SkipWithError("a state call failed");
  Rate(state, "calls/s", testsupport::Allocations() - before);
  state.counters["bytes"] = static_cast<double>(saved.size());
}
BENCHMARK_CAPTURE(BM_CoreState, serialize, StateCall::kSerialize)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CoreState, unserialize, StateCall::kUnserialize)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CoreState, serialize_and_unserialize, StateCall::kBoth)->Unit(benchmark::kMicrosecond);

// The program's tick, as bench/cabinet measures it: input, Update, Layout,
// Draw and the sound pull, with its rewind buffer as it starts.
void BM_ProgramTick(benchmark::State& state, cabinet::StartView view) {
  cabinet::bench::BenchCabinet b;
  if (!b.Build(state, {.View = view})) return;
  b.Tick();
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) b.Tick();
  Rate(state, "ticks/s", testsupport::Allocations() - before);
}
BENCHMARK_CAPTURE(BM_ProgramTick, landscape_plus, cabinet::StartView::kPlus)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ProgramTick, portrait, cabinet::StartView::kClassic)->Unit(benchmark::kMicrosecond);

struct QuietHost final : session::Host {
  void Show(std::string_view) override {}
  void Replaced() override {}
};

// The machine alone, as the core runs it: one frame, its sound, the tick's end.
void BM_SessionFrame(benchmark::State& state) {
  cabinet::testing::TempDir tmp;
  const std::string zip = tmp.Path("roms.zip");
  if (auto err = cabinet::testing::WriteROMSet(zip, cabinet::testing::Program::kBusy); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  auto roms = assets::Load({zip});
  if (!roms) {
    state.SkipWithError(roms.error().Message.c_str());
    return;
  }
  QuietHost host;
  auto session = session::Session::Create(
      *roms, session::SessionOptions{.RomSet = assets::Identity(*roms), .SampleRate = 48000, .Rewind = false}, host);
  if (!session) {
    state.SkipWithError(session.error().Message.c_str());
    return;
  }
  const std::array<uint8_t, 3> inputs = board::InputBytes({});
  const uint64_t before = testsupport::Allocations();
  for (auto _ : state) {
    (*session)->RunFrames(1, inputs);
    benchmark::DoNotOptimize((*session)->Sound().data());
    (*session)->EndTick();
  }
  Rate(state, "frames/s", testsupport::Allocations() - before);
}
BENCHMARK(BM_SessionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
