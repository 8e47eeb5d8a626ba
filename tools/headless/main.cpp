// raidline-headless: the whole program without a window. The real Cabinet
// runs on the fake platform with scripted input; pictures go to PNG files and
// the sound the player pulled to a WAV file.

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cabinet/cabinet.h"
#include "cabinet/settings.h"
#include "options.h"
#include "platform/fake/platform.h"
#include "video/image.h"
#include "video/png.h"
#include "wav.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for the configuration files, so that a run never reads or
// writes the user's own; removed with its contents at the end.
struct TempConfig {
  std::string Path;
  ~TempConfig() {
    if (Path.empty()) return;
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

bool makeTempConfig(TempConfig& t) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string tmpl = (base / "raidline-headless-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return false;
  t.Path = tmpl;
  return true;
}

// CPU time this thread has used, in seconds: unlike the wall clock it does not
// count the time other programs on a busy machine take from us.
double threadCPU() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool writePicture(const platform::fake::Screen& s, const std::string& path) {
  if (s.LastW == 0) {
    std::fprintf(stderr, "raidline-headless: no picture drawn yet for %s\n", path.c_str());
    return false;
  }
  video::Image img(s.LastW, s.LastH);
  img.Pix = s.Last();
  if (auto r = video::WritePNG(path, img); !r) {
    std::fprintf(stderr, "raidline-headless: %s\n", r.error().Message.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Saving is best effort: a write beyond the file size limit (RLIMIT_FSIZE)
  // must fail like any other, not end the program.
  std::signal(SIGXFSZ, SIG_IGN);

  auto parsed = headless::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::fprintf(stderr, "raidline-headless: %s\n%s", parsed.error().c_str(), headless::kUsage);
    return 2;
  }
  const headless::Options& o = *parsed;

  TempConfig temp;
  if (o.Config) {
    cabinet::SetConfigDir(*o.Config);
  } else {
    if (!makeTempConfig(temp)) {
      std::fprintf(stderr, "raidline-headless: cannot create a temporary folder: %s\n", std::strerror(errno));
      return 1;
    }
    cabinet::SetConfigDir(temp.Path);
  }

  platform::fake::Platform p;
  p.OutsideW = o.W;
  p.OutsideH = o.H;
  p.screen.Resize(o.W, o.H);
  p.audio.Keep = o.WAV.has_value();  // a capture is only kept when it is wanted
  // The script counts ticks from 1; the fake input from 0.
  for (const auto& k : o.Keys) p.input.HoldKey(k.K, k.From - 1, k.To - 1);
  if (!o.Pads.empty()) p.input.AddGamepad(true);
  for (const auto& b : o.Pads) p.input.HoldButton(0, b.Button, b.From - 1, b.To - 1);
  for (const auto& c : o.Clicks) p.input.Click(c.X, c.Y, c.At - 1);

  auto cab = cabinet::New(o.Zips, o.Classic, o.Plus, {p.input, p.window, p.audio});
  if (!cab) {
    std::fprintf(stderr, "%s\n", cab.error().Text.c_str());
    return 1;
  }
  cabinet::Cabinet& c = **cab;

  using clock = std::chrono::steady_clock;
  clock::duration busy{};
  double busyCPU = 0;
  const clock::time_point start = clock::now();
  int ticks = 0;
  int status = 0;
  size_t queuePeak = 0;  // the most values the audio queue held after a tick's sound was handed over
  while (ticks < o.Frames) {
    p.input.Next();
    const clock::time_point t0 = clock::now();
    const double cpu0 = threadCPU();
    platform::UpdateResult r = c.Update();
    if (!r) {
      std::fprintf(stderr, "raidline-headless: %s\n", r.error().Text.c_str());
      status = 1;
      break;
    }
    if (*r == platform::Step::Terminate) break;
    queuePeak = std::max(queuePeak, c.ring->Queued());
    const platform::Size s = c.Layout(p.OutsideW, p.OutsideH);
    p.screen.Resize(s.W, s.H);
    c.Draw(p.screen);
    busy += clock::now() - t0;
    busyCPU += threadCPU() - cpu0;
    p.audio.PumpTick();
    ticks++;
    for (const auto& snap : o.PNGAt) {
      if (snap.After == ticks && !writePicture(p.screen, snap.Path)) status = 1;
    }
  }
  const double wall = std::chrono::duration<double>(clock::now() - start).count();

  // What the player pulled, before Close drops it.
  const platform::fake::Player* player = p.audio.Current;
  const uint64_t audioFrames = player ? player->Pulled / 4 : 0;
  if (o.WAV && player) {
    if (auto w = headless::WriteWAV(*o.WAV, player->Captured, player->Rate()); !w) {
      std::fprintf(stderr, "raidline-headless: %s\n", w.error().c_str());
      status = 1;
    }
  }
  c.Close();
  if (o.PNG && !writePicture(p.screen, *o.PNG)) status = 1;
  for (const auto& snap : o.PNGAt) {
    if (snap.After > ticks)
      std::fprintf(stderr, "raidline-headless: tick %d never ran, %s not written\n", snap.After, snap.Path.c_str());
  }

  const double busySec = std::chrono::duration<double>(busy).count();
  if (o.Bench) {
    std::printf("bench: %.1f ticks/s of Update plus Draw (%.3f ms per tick); %.1f ticks/s of CPU time\n",
                busySec > 0 ? ticks / busySec : 0.0, ticks > 0 ? busySec * 1000 / ticks : 0.0,
                busyCPU > 0 ? ticks / busyCPU : 0.0);
  }
  std::printf("%d ticks in %.3f s wall, %.1f ticks/s, %llu audio frames, audio queue peak %zu of %zu values\n", ticks,
              wall, wall > 0 ? ticks / wall : 0.0, static_cast<unsigned long long>(audioFrames), queuePeak,
              c.ring->Limit());
  return status;
}
