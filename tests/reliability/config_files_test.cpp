// Damaged "settings.json" and "stats.json": the loaders give the defaults (or
// leave the counters alone), the program starts and runs with them and keeps
// the damaged text aside before saving over it, and a file of any size costs
// no more memory than a small one.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "assets/roms.h"
#include "board/board.h"
#include "cabinet/settings.h"
#include "files.h"
#include "files/small_file.h"
#include "stats/tracker.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/romset.h"
#include "support/temp_dir.h"
#include "tool.h"

namespace reliability {
namespace {

using cabinet::testing::WriteROMSet;
using testsupport::PeakResidentKB;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

// The most a damaged file may add to the peak memory of a run: far less than
// the 100 MB file itself.
constexpr long kSlackKB = 48 * 1024;

TEST(BadConfigFiles, LoadersGiveTheDefaultsAndKeepTheCounters) {
  TempDir tmp;
  const std::string settingsPath = tmp.Path("settings.json"), statsPath = tmp.Path("stats.json");
  for (const auto& [kinds, truncated] :
       {std::pair{"settings", kSettings.substr(0, 24)}, std::pair{"stats", kStats.substr(0, 40)}}) {
    for (const BadFile& f : BadFiles(truncated)) {
      SCOPED_TRACE(std::string(kinds) + ": " + f.Kind);
      WriteText(settingsPath, f.Bytes);
      WriteText(statsPath, f.Bytes);
      const long before = PeakResidentKB();
      EXPECT_EQ(cabinet::SettingsFile(settingsPath).Load(), cabinet::Settings{});

      stats::Tracker t;
      t.SetLifeForTest({.Games = 3}, false);
      t.Load(statsPath);
      EXPECT_EQ(t.Life(), (stats::Counts{.Games = 3}));
      EXPECT_FALSE(t.Dirty());
      EXPECT_LT(PeakResidentKB() - before, kSlackKB) << "a loader read a huge file whole";
    }
  }
}

TEST(BadConfigFiles, ReadingStopsAtTheLimit) {
  // A file of exactly the limit is read whole; one byte more and it is not
  // one of ours.
  TempDir tmp;
  const std::string path = tmp.Path("settings.json");
  const std::string head = "{\"View\": 1", tail = "}";
  const std::string padded = head + std::string(files::kMaxConfigBytes - head.size() - tail.size(), ' ') + tail;
  ASSERT_EQ(padded.size(), files::kMaxConfigBytes);
  WriteText(path, padded);
  EXPECT_EQ(files::ReadSmallFile(path), padded);
  EXPECT_EQ(cabinet::SettingsFile(path).Load().View, cabinet::Orientation::kPortrait);

  WriteText(path, padded + " ");
  EXPECT_EQ(files::ReadSmallFile(path), std::nullopt);
  EXPECT_EQ(cabinet::SettingsFile(path).Load().View, cabinet::Orientation::kLandscape);
}

TEST(BadConfigFiles, TheProgramStartsWithItsDefaultsAndReplacesTheSettings) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const std::string cfg = tmp.Path("cfg");
  std::filesystem::create_directory(cfg);

  WriteText(cfg + "/settings.json", kSettings);
  WriteText(cfg + "/stats.json", kStats);
  const Outcome good = RunHeadless({"--frames", "5", "--config", cfg, tmp.Path("roms.zip")});
  ASSERT_EQ(good.Status, 0) << good.Out;

  std::string keptBefore = "an older damaged file";
  WriteText(cfg + "/settings.json.bad", keptBefore);
  for (const BadFile& f : BadFiles("{\n \"View\": 1,\n \"Plu")) {
    SCOPED_TRACE(f.Kind);
    WriteText(cfg + "/settings.json", f.Bytes);
    WriteText(cfg + "/stats.json", f.Bytes);
    const Outcome r = RunHeadless({"--frames", "5", "--config", cfg, tmp.Path("roms.zip")});
    ASSERT_FALSE(r.Hung) << r.Out;
    EXPECT_EQ(r.Signal, 0) << r.Out;
    EXPECT_EQ(r.Status, 0) << r.Out;
    EXPECT_TRUE(r.Last.starts_with("5 ticks in ")) << r.Last;
    EXPECT_LT(r.PeakKb, good.PeakKb + kSlackKB) << "the damaged files were read whole";

    // Close wrote the settings it started with: the defaults.
    const cabinet::Settings now = cabinet::SettingsFile(cfg + "/settings.json").Load();
    EXPECT_EQ(now.View, cabinet::Orientation::kLandscape);
    EXPECT_TRUE(now.Plus);
    EXPECT_TRUE(now.Dsw1.has_value());

    // Before that, the damaged text was kept beside it in place of the older
    // one, and the log said so. An empty file has nothing to keep; a huge
    // one is not one of ours and is not read at all.
    const bool kept = !f.Bytes.empty() && f.Bytes.size() <= files::kMaxConfigBytes;
    if (kept) keptBefore = f.Bytes;
    EXPECT_TRUE(ReadText(cfg + "/settings.json.bad") == keptBefore) << "the kept file holds other bytes";
    EXPECT_EQ(r.Out.find(cfg + "/settings.json is damaged (not a JSON object); kept it as " + cfg +
                         "/settings.json.bad\n") != std::string::npos,
              kept)
        << r.Out;
    // Five ticks change no statistics, so "stats.json" was never saved: it
    // stays as it was and nothing is kept.
    EXPECT_EQ(std::filesystem::file_size(cfg + "/stats.json"), f.Bytes.size());
    EXPECT_FALSE(std::filesystem::exists(cfg + "/stats.json.bad"));
  }
}

TEST(BadConfigFiles, CountersReadAtTheirLimitsStayThereThroughAGame) {
  // A "stats.json" holding the largest counts there are; a game on top of
  // them, with a shot, a bomb, a target and a lost ship, keeps them there
  // instead of wrapping to the most negative.
  TempDir tmp;
  constexpr int64_t kTop = std::numeric_limits<int64_t>::max();
  WriteText(tmp.Path("stats.json"),
            "{\"Games\": 9223372036854775807, \"Lasers\": 9223372036854775807, \"Bombs\": "
            "9223372036854775807, \"Targets\": 9223372036854775807, \"ShipsLost\": "
            "9223372036854775807, \"BestScore\": 5, \"BestTargets\": 9223372036854775807}");
  stats::Tracker t;
  t.Load(tmp.Path("stats.json"));
  ASSERT_EQ(t.Life().Games, kTop);

  const assets::Roms roms{};
  const auto b = std::make_unique<board::Board>(roms);
  t.Attach(*b);
  b->Ram[stats::kInGameAt] = 1;
  b->Ram[stats::kFlyingAt] = 1;
  t.Frame();
  t.SoundCommandWritten(stats::kLaserSound);
  t.SoundCommandWritten(stats::kBombSound);
  b->Ram[stats::kScoreAt] = 0x50;  // 50 points: one target
  b->Ram[stats::kFlyingAt] = 0;    // and the ship is lost
  t.Frame();

  EXPECT_EQ(t.Life(), (stats::Counts{kTop, kTop, kTop, kTop, kTop, 50, kTop}));
  EXPECT_EQ(t.Game(), (stats::Counts{0, 1, 1, 1, 1, 50, 0}));
}

}  // namespace
}  // namespace reliability
