// The whole cabinet running the self-test cartridge through raidline-headless:
// scripted keys in, pictures, sound and statistics out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run.h"
#include "support/golden.h"
#include "video/image.h"
#include "video/png.h"

namespace {

namespace fs = std::filesystem;

using testrom::Headless;
using testrom::OutDir;

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Left channel of a 16-bit stereo WAV file.
std::vector<int16_t> ReadWAVLeft(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> left;
  auto u32 = [&](size_t i) { return uint32_t(d[i] | d[i + 1] << 8 | d[i + 2] << 16 | uint32_t(d[i + 3]) << 24); };
  for (size_t i = 12; i + 8 <= d.size();) {
    const uint32_t n = u32(i + 4);
    if (std::string(d.begin() + long(i), d.begin() + long(i) + 4) == "data") {
      for (size_t k = i + 8; k + 4 <= i + 8 + n && k + 4 <= d.size(); k += 4)
        left.push_back(int16_t(d[k] | d[k + 1] << 8));
      break;
    }
    i += 8 + n;
  }
  return left;
}

double RMS(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; i++) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// The strongest frequency in s[from, to), searched in 10 Hz steps.
int PeakHz(const std::vector<int16_t>& s, size_t from, size_t to, int lo, int hi) {
  int best = 0;
  double bestMag = -1;
  for (int f = lo; f <= hi; f += 10) {
    std::complex<double> acc = 0;
    const double w = 2 * M_PI * f / 48000.0;
    for (size_t i = from; i < to; i++) acc += double(s[i]) * std::polar(1.0, -w * double(i - from));
    if (std::abs(acc) > bestMag) bestMag = std::abs(acc), best = f;
  }
  return best;
}

constexpr size_t kFramesPerTick = 800;  // 48000 Hz at 60 ticks a second

TEST(SelfTestHeadless, PicturesMatchTheReferences) {
  struct Case {
    const char* Name;
    const char* Args;
  };
  const Case cases[] = {
      // The title in the upright view, "INSERT COIN" lit.
      {"portrait_attract", "--classic --frames 80"},
      // A game in the landscape view with the statistics panels: a rocket
      // bursts in front of the ship after a fuel tank was bombed.
      {"landscape_game",
       "--plus --frames 537 --key Digit5@31 --key Digit1@61 --key Z@191-537 --key X@359 --key X@421 --key X@471"},
      // The DIP screen with five ships chosen, not yet applied.
      {"dip_screen", "--plus --frames 90 --key Tab@60 --click 450,120@70 --click 450,120@80"},
  };
  const fs::path out = OutDir("pictures");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const fs::path got = out / (std::string(k.Name) + ".png");
    EXPECT_EQ(Headless(std::string(k.Args) + " --png " + Quote(got)), 0);
    auto actual = video::ReadPNG(got.string());
    ASSERT_TRUE(actual) << actual.error().Message;
    EXPECT_TRUE(testsupport::MatchesGolden(*actual, k.Name));
  }
}

TEST(SelfTestHeadless, SilenceUntilTheFirstSoundThenTheLaserSoundsAtItsPitch) {
  // A coin at tick 61, start at 91, a shot at 241 once the ship flies and
  // the fanfare is over.
  const fs::path out = OutDir("sound");
  const fs::path wav = out / "laser.wav";
  ASSERT_EQ(Headless("--classic --frames 300 --key Digit5@61 --key Digit1@91 --key Z@241 --wav " + Quote(wav)), 0);
  const std::vector<int16_t> s = ReadWAVLeft(wav);
  ASSERT_EQ(s.size(), 300 * kFramesPerTick);

  // Nothing at all before the coin.
  size_t first = 0;
  while (first < s.size() && s[first] == 0) first++;
  EXPECT_GE(first, 60 * kFramesPerTick);
  EXPECT_LT(first, 63 * kFramesPerTick);

  // Quiet just before the shot; then the laser. A measured run gives about
  // 5000 over its first five ticks; the floor is well below that.
  const size_t shot = 240 * kFramesPerTick;
  EXPECT_LT(RMS(s, shot - 10 * kFramesPerTick, shot), 50);
  size_t onset = shot;
  while (onset < s.size() && std::abs(s[onset]) < 200) onset++;
  ASSERT_LT(onset, shot + 3 * kFramesPerTick);
  EXPECT_GT(RMS(s, onset, onset + 5 * kFramesPerTick), 2000);

  // Its first note is a square wave of period 80: 1789772 / (16 * 80) =
  // 1398 Hz, held for one step of the sound program (about 1/58 s).
  EXPECT_NEAR(PeakHz(s, onset, onset + 820, 100, 4000), 1398, 60);
  // Over its whole length it falls towards 466 Hz (period 240) and fades.
  const int whole = PeakHz(s, onset, onset + 10 * kFramesPerTick, 100, 4000);
  EXPECT_GE(whole, 450);
  EXPECT_LE(whole, 1450);
}

TEST(SelfTestHeadless, StatisticsCountTheGame) {
  // Coin, start, three shots, a bomb on the first fuel tank, then straight
  // down into the ground until the last ship is gone.
  const fs::path out = OutDir("statistics");
  ASSERT_EQ(Headless("--classic --frames 1700 --config " + Quote(out) +
                     " --key Digit5@31 --key Digit1@61 --key Z@201 --key Z@211 --key Z@221 --key X@359"
                     " --key ArrowDown@420-1700"),
            0);
  std::ifstream in(out / "stats.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["Games"], 1);
  EXPECT_EQ(j["Lasers"], 3);
  EXPECT_EQ(j["Bombs"], 1);
  EXPECT_EQ(j["Targets"], 1);
  EXPECT_EQ(j["ShipsLost"], 3);
  EXPECT_EQ(j["BestScore"], 50);
  EXPECT_EQ(j["BestTargets"], 1);
}

// Ship icons in the status row of an upright picture: text row 30, columns
// 3-7; an icon has red in it, which no star colour has.
int ShipIcons(const video::Image& img) {
  int n = 0;
  for (int col = 3; col <= 7; col++) {
    int red = 0;
    for (int y = 240; y < 248; y++)
      for (int x = col * 8; x < col * 8 + 8; x++) red += img.Get(x, y) == video::Color{224, 0, 0, 255};
    n += red >= 2;
  }
  return n;
}

TEST(SelfTestHeadless, FiveLivesShowOnlyAfterTheMachineReset) {
  // The DIP screen (Tab), two clicks on "LIVES" (3 -> 4 -> 5), closed again;
  // the game keeps three ships until F3 resets the machine.
  const fs::path out = OutDir("lives");
  const fs::path before = out / "before.png", after = out / "after.png";
  ASSERT_EQ(Headless("--classic --frames 200 --key Tab@60 --click 450,120@70 --click 450,120@80 --key Tab@90"
                     " --png-at 50:" +
                     Quote(out / "start.png") + " --png-at 125:" + Quote(before) +
                     " --key F3@130 --png-at 200:" + Quote(after)),
            0);
  auto start = video::ReadPNG((out / "start.png").string());
  auto b = video::ReadPNG(before.string());
  auto a = video::ReadPNG(after.string());
  ASSERT_TRUE(start && b && a);
  EXPECT_EQ(ShipIcons(*start), 3);
  EXPECT_EQ(ShipIcons(*b), 3);
  EXPECT_EQ(ShipIcons(*a), 5);
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sound of ticks [from, to] of a run's WAV file, ticks counted from 1.
std::vector<uint8_t> WAVTicks(const fs::path& path, size_t from, size_t to) {
  const std::vector<uint8_t> all = Bytes(path);
  const size_t perTick = kFramesPerTick * 4, at = 44 + (from - 1) * perTick, end = 44 + to * perTick;
  if (all.size() < end) return {};
  return {all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(end)};
}

// A game: a coin, start, the laser held, bombs.
const std::string kGame = " --key Digit5@31 --key Digit1@61 --key Z@191-537 --key X@359 --key X@421 --key X@500";

TEST(SelfTestHeadless, AGameSavedAtTick300GoesOnFromItsStateAlone) {
  // Saved after tick 300 of a game played to 600; the state loaded into a
  // fresh run that gets the same keys for ticks 301 to 600 ends on the same
  // picture, with the same sound all the way.
  const fs::path out = OutDir("save_state");
  const fs::path state = out / "300.state";
  ASSERT_EQ(Headless("--classic --frames 600" + kGame + " --save-state 300:" + Quote(state) + " --png " +
                     Quote(out / "whole.png") + " --wav " + Quote(out / "whole.wav")),
            0);
  ASSERT_EQ(Headless("--classic --frames 300 --load-state " + Quote(state) +
                     " --key Z@1-237 --key X@59 --key X@121 --key X@200 --png " + Quote(out / "loaded.png") +
                     " --wav " + Quote(out / "loaded.wav")),
            0);
  EXPECT_EQ(Bytes(out / "loaded.png"), Bytes(out / "whole.png"));
  const std::vector<uint8_t> loaded = WAVTicks(out / "loaded.wav", 1, 300);
  ASSERT_FALSE(loaded.empty());
  EXPECT_EQ(loaded, WAVTicks(out / "whole.wav", 301, 600));
  EXPECT_GT(RMS(ReadWAVLeft(out / "loaded.wav"), 0, 300 * kFramesPerTick), 100) << "the game is heard";
}

TEST(SelfTestHeadless, RewindingShowsEarlierTicksAndPlayIsCountedOnce) {
  // Backspace held for 120 ticks from tick 601 shows the picture of tick
  // 480; played again from there with the keys of ticks 481 to 600, the
  // run ends as a run without the rewind, its statistics too.
  const fs::path out = OutDir("rewind");
  ASSERT_EQ(Headless("--plus --frames 840" + kGame + " --key Backspace@601-720 --key Z@721-777 --key X@740" +
                     " --config " + Quote(out / "rewound") + " --png-at 480:" + Quote(out / "480.png") +
                     " --png-at 720:" + Quote(out / "720.png") + " --png " + Quote(out / "840.png") + " --wav " +
                     Quote(out / "rewound.wav")),
            0);
  ASSERT_EQ(Headless("--plus --frames 600" + kGame + " --config " + Quote(out / "straight") + " --png " +
                     Quote(out / "600.png")),
            0);
  EXPECT_EQ(Bytes(out / "720.png"), Bytes(out / "480.png"));
  EXPECT_EQ(Bytes(out / "840.png"), Bytes(out / "600.png"));
  const std::vector<uint8_t> rewinding = WAVTicks(out / "rewound.wav", 603, 720);
  EXPECT_TRUE(std::all_of(rewinding.begin(), rewinding.end(), [](uint8_t b) { return b == 0; })) << "silent";
  const std::vector<uint8_t> stats = Bytes(out / "rewound" / "stats.json");
  EXPECT_NE(std::string(stats.begin(), stats.end()).find("\"Lasers\": 29"), std::string::npos);
  EXPECT_EQ(stats, Bytes(out / "straight" / "stats.json"));
}

TEST(SelfTestHeadless, ARecordingPlaysBackToTheSamePicturesAndSound) {
  // A game with a pause and a frame advance, fast-forward, a rewind, a
  // reset, a save and a load: played back, the same run.
  const fs::path out = OutDir("recording");
  const fs::path recording = out / "game.rec";
  ASSERT_EQ(Headless("--plus --frames 700" + kGame +
                     " --key F10@250 --key K@260 --key K@262 --key F10@270 --key Backquote@300-330"
                     " --key Backspace@400-430 --key F2@450 --key F4@520 --key F3@600 --record " +
                     Quote(recording) + " --png-at 460:" + Quote(out / "460.png") + " --png " +
                     Quote(out / "live.png") + " --wav " + Quote(out / "live.wav")),
            0);
  ASSERT_EQ(Headless("--plus --replay " + Quote(recording) + " --png-at 460:" + Quote(out / "460-replay.png") +
                     " --png " + Quote(out / "replay.png") + " --wav " + Quote(out / "replay.wav")),
            0);
  EXPECT_EQ(Bytes(out / "460-replay.png"), Bytes(out / "460.png"));
  EXPECT_EQ(Bytes(out / "replay.png"), Bytes(out / "live.png"));
  EXPECT_EQ(Bytes(out / "replay.wav"), Bytes(out / "live.wav"));
  EXPECT_EQ(Bytes(out / "replay.wav").size(), 44 + 700 * kFramesPerTick * 4) << "as long as the recording";
}

// The lag between a key and the picture, in ticks: ArrowUp held from tick
// 300 changes the input monitor's picture after tick 301 at run-ahead 0 (the
// game reads its controls once a frame and shows them on the next), after
// tick 300 itself at run-ahead 1 and 2.
TEST(SelfTestHeadless, RunAheadTakesTheFrameOfLagAway) {
  const fs::path out = OutDir("run_ahead");
  for (int frames : {0, 1, 2}) {
    SCOPED_TRACE("run-ahead " + std::to_string(frames));
    // The picture after tick t, without the key (0) or with it (1).
    auto picture = [&](int key, int t) {
      return out / (std::to_string(frames) + "-" + std::to_string(key) + "-" + std::to_string(t) + ".png");
    };
    for (int key : {0, 1}) {
      std::string args = "--frames 303 --run-ahead " + std::to_string(frames);
      if (key) args += " --key ArrowUp@300-303";
      for (int t = 296; t <= 303; t++) args += " --png-at " + std::to_string(t) + ":" + Quote(picture(key, t));
      ASSERT_EQ(Headless(args), 0);
    }
    const int first = frames == 0 ? 301 : 300;
    for (int t = 296; t <= 303; t++) {
      EXPECT_EQ(Bytes(picture(0, t)) != Bytes(picture(1, t)), t >= first) << "tick " << t;
    }
  }
}

}  // namespace
