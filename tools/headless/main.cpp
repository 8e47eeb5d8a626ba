// raidline-headless: the whole program without a window. The real Cabinet
// runs on the fake platform with scripted input; pictures (the window's or
// the game's own) go to PNG files, and the sound the player pulled or the
// machine made to WAV files.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/mixer.h"
#include "cabinet/cabinet.h"
#include "capture/png_file.h"
#include "common/utf8_path.h"
#include "common/version.h"
#include "debug/console.h"
#include "debug/engine.h"
#include "files/small_file.h"
#include "options.h"
#include "pacing/simulation.h"
#include "picture/game_picture.h"
#include "platform/fake/platform.h"
#include "platform/system.h"
#include "video/image.h"
#include "wav.h"

namespace {

namespace fs = std::filesystem;

// The simulation as the command line asks for it, over the pacing keys of
// the settings file in --config when one is given: the flags override them.
pacing::SimulationOptions WithStoredPacing(const headless::Options& options) {
  pacing::SimulationOptions sim = *options.PacingSim;
  if (!options.Config) return sim;
  const cabinet::Settings stored = cabinet::SettingsFile(cabinet::ConfigFile(*options.Config, "settings.json")).Load();
  const pacing::PacerOptions pacer = cabinet::PacerOptionsOf(stored);
  if (!options.SyncGiven) sim.Sync = pacer.Mode;
  if (!options.FrameDelayGiven) sim.FrameDelay = pacer.FrameDelay;
  if (!options.RunAhead) sim.RunAhead = stored.RunAhead;
  return sim;
}

// A fresh folder for the configuration files, so that a run never reads or
// writes the user's own; removed with its contents at the end.
struct TempFolder {
  std::string Path;
  ~TempFolder() {
    if (Path.empty()) return;
    std::error_code ec;
    fs::remove_all(common::Utf8Path(Path), ec);
  }
};

// CPU time this thread has used, in seconds: unlike the wall clock it does not
// count the time other programs on a busy machine take from us.
double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool SavePicture(const video::Image& image, const std::string& path) {
  if (auto r = capture::SavePNG(path, image); !r) {
    std::fprintf(stderr, "raidline-headless: %s\n", r.error().Message.c_str());
    return false;
  }
  return true;
}

// What --png and --png-at write: the picture the last Draw left on the
// surface or, with --game-picture, the game's own picture of the machine as
// it stands, in the cabinet's view.
class PictureWriter {
 public:
  PictureWriter(const platform::fake::Surface& surface, const cabinet::Cabinet& cabinet, bool game)
      : surface_(surface), cabinet_(cabinet) {
    if (game) game_ = std::make_unique<picture::GamePicture>(cabinet.Board().Rom);
  }

  bool Write(const std::string& path) {
    if (game_) return SavePicture(GamePicture(), path);
    if (surface_.LastW == 0) {
      std::fprintf(stderr, "raidline-headless: no picture drawn yet for %s\n", path.c_str());
      return false;
    }
    video::Image img(surface_.LastW, surface_.LastH);
    img.Pix = surface_.Last();
    return SavePicture(img, path);
  }

 private:
  const video::Image& GamePicture() {
    const cabinet::CabinetView view = cabinet_.Inspect();
    const bool landscape = view.View == cabinet::Orientation::kLandscape;
    game_->Render(cabinet_.Board(), landscape);
    return landscape ? game_->Landscape(view.Plus, cabinet_.Tracker()) : game_->Portrait();
  }

  const platform::fake::Surface& surface_;
  const cabinet::Cabinet& cabinet_;
  std::unique_ptr<picture::GamePicture> game_;
};

// The machine's own sound of a tick appended as 16-bit little-endian PCM.
void AppendPcm(std::span<const float> samples, std::vector<uint8_t>& pcm) {
  for (const float v : samples) {
    const auto s = static_cast<uint16_t>(board::ToPcm(v));
    pcm.push_back(static_cast<uint8_t>(s & 0xFF));
    pcm.push_back(static_cast<uint8_t>(s >> 8));
  }
}

// The cabinet as the fake platform's loop sees it, timed: from the start of
// Update to the end of Draw, the part of a tick that is the program's own
// work (the fake input's step and the sound pull around it are the tool's),
// and the audio queue after each tick's sound was handed over.
class TimedGame : public platform::Game {
 public:
  explicit TimedGame(cabinet::Cabinet& cabinet) : cabinet_(cabinet) {}

  platform::UpdateResult Update() override {
    start_ = Clock::now();
    startCpu_ = ThreadCpu();
    platform::UpdateResult r = cabinet_.Update();
    if (r && *r == platform::Step::kContinue) queuePeak_ = std::max(queuePeak_, cabinet_.QueuedAudio());
    return r;
  }
  platform::Size Layout(int outsideW, int outsideH) override { return cabinet_.Layout(outsideW, outsideH); }
  void Draw(platform::Surface& target) override {
    cabinet_.Draw(target);
    busy_ += Clock::now() - start_;
    busyCpu_ += ThreadCpu() - startCpu_;
  }

  // Seconds of wall time and of this thread's CPU time in the ticks that ran
  // to their Draw.
  double BusySeconds() const { return std::chrono::duration<double>(busy_).count(); }
  double BusyCpuSeconds() const { return busyCpu_; }
  // The most values the audio queue held after a tick's sound was handed over.
  size_t QueuePeak() const { return queuePeak_; }

 private:
  using Clock = std::chrono::steady_clock;
  cabinet::Cabinet& cabinet_;
  Clock::time_point start_;
  double startCpu_ = 0;
  Clock::duration busy_{};
  double busyCpu_ = 0;
  size_t queuePeak_ = 0;
};

// The debugger's console over the cabinet's machine, its machine running
// the run's own ticks.
class DebugHost final : public debug::ConsoleHost {
 public:
  DebugHost(cabinet::Cabinet& cabinet, debug::Engine& engine, const std::function<bool()>& runTick)
      : cabinet_(cabinet), engine_(engine), runTick_(runTick) {}
  session::Session& Session() override { return cabinet_.Session(); }
  bool Run() override {
    while (!engine_.Holding()) {
      if (!runTick_()) return false;
    }
    return true;
  }
  std::expected<void, common::Error> SaveState(const std::string& path) override { return cabinet_.SaveState(path); }
  std::expected<void, common::Error> LoadState(const std::string& path) override { return cabinet_.LoadState(path); }

 private:
  cabinet::Cabinet& cabinet_;
  debug::Engine& engine_;
  const std::function<bool()>& runTick_;
};

// Runs --debug's script, each command echoed after "> " with its answer;
// then drops every breakpoint, watchpoint and trace and lets the machine go
// on. False when the script or a label file cannot be read.
bool RunDebugScript(const headless::Options& options, cabinet::Cabinet& cabinet, debug::Engine& engine,
                    const std::function<bool()>& runTick) {
  cabinet.Session().SetDebugger(&engine);
  DebugHost host(cabinet, engine, runTick);
  debug::Console console(engine, host);
  for (const auto& [side, path] :
       {std::pair{board::Side::kMain, options.Symbols}, {board::Side::kSound, options.SoundSymbols}}) {
    if (!path) continue;
    if (auto loaded = console.LoadSymbols(side, *path); !loaded) {
      std::fprintf(stderr, "raidline-headless: %s\n", loaded.error().Message.c_str());
      return false;
    }
  }
  std::FILE* script = *options.Debug == "-" ? stdin : files::OpenFile(*options.Debug, "r");
  if (script == nullptr) {
    std::fprintf(stderr, "raidline-headless: cannot read %s: %s\n", options.Debug->c_str(), std::strerror(errno));
    return false;
  }
  std::string line;
  for (int c = std::fgetc(script); c != EOF || !line.empty(); c = std::fgetc(script)) {
    if (c != '\n' && c != EOF) {
      line += static_cast<char>(c);
      continue;
    }
    const std::string answer = console.Execute(line);
    if (!answer.empty()) std::printf("> %s\n%s", line.c_str(), answer.c_str());
    std::fflush(stdout);
    line.clear();
    if (c == EOF) break;
  }
  if (script != stdin) std::fclose(script);
  while (!engine.Breakpoints().empty()) engine.Delete(engine.Breakpoints().front().Id);
  while (!engine.Watchpoints().empty()) engine.Delete(engine.Watchpoints().front().Id);
  engine.StopTrace();
  engine.Continue();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::IgnoreFileSizeSignal();

  auto parsed = headless::Parse(platform::Arguments(argc, argv));
  if (!parsed) {
    std::fprintf(stderr, "raidline-headless: %s\n%s", parsed.error().Message.c_str(), headless::kUsage);
    return 2;
  }
  const headless::Options& options = *parsed;
  if (options.Help) {
    std::fputs(headless::kUsage, stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("raidline-headless %.*s\n", static_cast<int>(common::kVersion.size()), common::kVersion.data());
    return 0;
  }

  if (options.PacingSim) {
    auto report = pacing::Simulate(WithStoredPacing(options));
    if (!report) {
      std::fprintf(stderr, "raidline-headless: %s\n", report.error().Message.c_str());
      return 1;
    }
    std::printf("%s\n", pacing::FormatReport(*report).c_str());
    return 0;
  }

  TempFolder temp;
  std::string configDir;
  if (options.Config) {
    configDir = *options.Config;
  } else {
    const std::optional<std::string> folder = platform::MakeTempFolder("raidline-headless-");
    if (!folder) {
      std::fprintf(stderr, "raidline-headless: cannot create a temporary folder: %s\n", std::strerror(errno));
      return 1;
    }
    configDir = temp.Path = *folder;
  }
  // Screenshots and videos the script asks for go where it says, or into a
  // folder of the run's own: never into the user's pictures.
  TempFolder tempCaptures;
  std::string captures = options.Pictures.value_or("");
  if (captures.empty()) {
    const std::optional<std::string> folder = platform::MakeTempFolder("raidline-headless-captures-");
    if (!folder) {
      std::fprintf(stderr, "raidline-headless: cannot create a temporary folder: %s\n", std::strerror(errno));
      return 1;
    }
    captures = tempCaptures.Path = *folder;
  }

  platform::fake::Platform fakePlatform;
  fakePlatform.OutsideW = options.W;
  fakePlatform.OutsideH = options.H;
  fakePlatform.Surface.Resize(options.W, options.H);
  fakePlatform.Audio.Keep = options.WAV.has_value();  // a capture is only kept when it is wanted
  // The script counts ticks from 1; the fake input from 0.
  for (const auto& key : options.Keys) fakePlatform.Input.HoldKey(key.K, key.From - 1, key.To - 1);
  if (!options.Pads.empty()) fakePlatform.Input.AddGamepad(true);
  for (const auto& pad : options.Pads) fakePlatform.Input.HoldButton(0, pad.Button, pad.From - 1, pad.To - 1);
  for (const auto& click : options.Clicks) fakePlatform.Input.Click(click.X, click.Y, click.At - 1);

  // Outlives the cabinet, whose session may watch through it.
  debug::Engine debugEngine;
  auto created = cabinet::Cabinet::Create(
      cabinet::CabinetOptions{.ZipPaths = options.Zips,
                              .View = cabinet::StartViewFromFlags(options.Classic, options.Plus),
                              .ConfigDir = configDir,
                              .RecordPath = options.Record.value_or(""),
                              .ReplayPath = options.Replay.value_or(""),
                              .RunAhead = options.RunAhead,
                              .PicturesDir = captures,
                              .VideosDir = captures,
                              .VideoPath = options.Mp4.value_or(""),
                              .VideoWaits = true},
      {fakePlatform.Input, fakePlatform.Window, fakePlatform.Audio, fakePlatform.Pacing});
  if (!created) {
    std::fprintf(stderr, "%s\n", created.error().Message.c_str());
    return 1;
  }
  cabinet::Cabinet& cabinet = **created;
  TimedGame timed(cabinet);
  PictureWriter pictures(fakePlatform.Surface, cabinet, options.GamePicture);
  std::vector<uint8_t> machinePcm;

  if (options.LoadState) {
    if (auto loaded = cabinet.LoadState(*options.LoadState); !loaded) {
      std::fprintf(stderr, "raidline-headless: cannot load the state %s\n", loaded.error().Message.c_str());
      return 1;
    }
  }
  int status = 0;
  auto saveStatesAfter = [&](int tick) {
    for (const auto& save : options.SaveStates) {
      if (save.After != tick) continue;
      if (auto saved = cabinet.SaveState(save.Path); !saved) {
        std::fprintf(stderr, "raidline-headless: cannot save the state: %s\n", saved.error().Message.c_str());
        status = 1;
      }
    }
  };
  saveStatesAfter(0);

  // A recording played back runs to its end unless told otherwise.
  const int frames = options.Frames.value_or(options.Replay ? INT_MAX : headless::kDefaultFrames);
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  int ticks = 0;
  int toastTicks = 0;
  bool ended = false;  // the last tick ran, the cabinet ended the run or a tick failed
  // One tick of the run and what the command line writes after it; false
  // once the run has ended.
  auto runTick = [&]() -> bool {
    if (ended || ticks >= frames) return !(ended = true);
    const platform::UpdateResult r = fakePlatform.Tick(timed);
    if (!r) {
      std::fprintf(stderr, "raidline-headless: %s\n", r.error().Message.c_str());
      status = 1;
      return !(ended = true);
    }
    if (*r == platform::Step::kTerminate) return !(ended = true);
    ticks++;
    if (options.MachineWAV) AppendPcm(cabinet.MachineSound(), machinePcm);
    if (options.Toasts) {
      // A toast said this tick starts its count again; otherwise it only
      // counts down.
      const cabinet::CabinetView view = cabinet.Inspect();
      if (view.ToastTicks > 0 && view.ToastTicks >= toastTicks) {
        std::printf("tick %d: %.*s\n", ticks, static_cast<int>(view.Toast.size()), view.Toast.data());
      }
      toastTicks = view.ToastTicks;
    }
    for (const auto& snap : options.PNGAt) {
      if (snap.After == ticks && !pictures.Write(snap.Path)) status = 1;
    }
    saveStatesAfter(ticks);
    return true;
  };
  if (options.Debug && !RunDebugScript(options, cabinet, debugEngine, runTick)) status = 1;
  while (runTick()) {
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // What the player pulled, before Close drops it.
  const platform::fake::Player* player = fakePlatform.Audio.Current;
  const uint64_t audioFrames = player ? player->Pulled / 4 : 0;
  if (options.WAV && player) {
    if (auto w = headless::WriteWAV(*options.WAV, player->Captured, player->Rate()); !w) {
      std::fprintf(stderr, "raidline-headless: %s\n", w.error().Message.c_str());
      status = 1;
    }
  }
  if (options.MachineWAV) {
    if (auto w = headless::WriteWAV(*options.MachineWAV, machinePcm, cabinet::kOutputRate); !w) {
      std::fprintf(stderr, "raidline-headless: %s\n", w.error().Message.c_str());
      status = 1;
    }
  }
  if (auto saved = cabinet.SaveRecording(); !saved) {
    std::fprintf(stderr, "raidline-headless: cannot save the recording: %s\n", saved.error().Message.c_str());
    status = 1;
  }
  cabinet.Close();
  // F12's screenshots, F9's recordings and --mp4: the cabinet said why each
  // failed as it did.
  if (const int failed = cabinet.Inspect().CaptureFailures; failed > 0) {
    std::fprintf(stderr, "raidline-headless: screenshots or videos not written or cut short: %d\n", failed);
    status = 1;
  }
  if (options.PNG && !pictures.Write(*options.PNG)) status = 1;
  for (const auto* list : {&options.PNGAt, &options.SaveStates}) {
    for (const auto& snap : *list) {
      if (snap.After > ticks)
        std::fprintf(stderr, "raidline-headless: tick %d never ran, %s not written\n", snap.After, snap.Path.c_str());
    }
  }

  const double busySec = timed.BusySeconds(), busyCpu = timed.BusyCpuSeconds();
  if (options.Bench) {
    std::printf("bench: %.1f ticks/s of Update plus Draw (%.3f ms per tick); %.1f ticks/s of CPU time\n",
                busySec > 0 ? ticks / busySec : 0.0, ticks > 0 ? busySec * 1000 / ticks : 0.0,
                busyCpu > 0 ? ticks / busyCpu : 0.0);
  }
  std::printf("%d ticks in %.3f s wall, %.1f ticks/s, %llu audio frames, audio queue peak %zu of %zu values\n", ticks,
              wall, wall > 0 ? ticks / wall : 0.0, static_cast<unsigned long long>(audioFrames), timed.QueuePeak(),
              cabinet.AudioLimit());
  return status;
}
