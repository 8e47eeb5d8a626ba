// Files and folders that are not what the program expects: a folder or a FIFO
// where a file should be, a file where the configuration folder should be, a
// disk that takes no more bytes, and a ROM path that names a folder or a FIFO.
// The program starts with its defaults or explains the ROM problem, never
// hangs or crashes, and a failed save leaves the old file whole.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "cabinet/settings.h"
#include "files.h"
#include "stats/tracker.h"
#include "support/files.h"
#include "support/romset.h"
#include "support/temp_dir.h"
#include "tool.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using cabinet::testing::WriteROMSet;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

// Ticks that toggle the view (L) and the mode (P), each of which saves the
// settings at once, and Close saves again.
const std::vector<std::string> kToggles = {"--key", "L@2", "--key", "P@4"};

cabinet::Settings Portrait() {
  cabinet::Settings s;
  s.View = cabinet::Orientation::kPortrait;
  return s;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(BadPlaces, FoldersAndFifosWhereTheFilesShouldBe) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  struct Case {
    const char* Name;
    void (*Make)(const fs::path&);
    bool Replaced;  // a save renames a new file over it
  };
  const Case cases[] = {
      {"folders", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"FIFOs", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path lib = tmp.Dir() / (std::string(c.Name) + "-lib"), cfg = tmp.Dir() / c.Name;
    for (const fs::path& dir : {lib, cfg}) {
      fs::create_directory(dir);
      c.Make(dir / "settings.json");
      c.Make(dir / "stats.json");
    }

    // Reading waits for nothing and gives the defaults; a save replaces a
    // FIFO and cannot replace a folder.
    cabinet::SettingsFile settings((lib / "settings.json").string());
    EXPECT_EQ(settings.Load(), cabinet::Settings{});
    stats::Tracker t;
    t.Load((lib / "stats.json").string());
    EXPECT_EQ(t.Life(), stats::Counts{});
    EXPECT_EQ(settings.Save(Portrait()), c.Replaced);
    t.SetLifeForTest(t.Life(), true);
    t.SaveChanges((lib / "stats.json").string());
    EXPECT_EQ(t.Dirty(), !c.Replaced) << "a failed save is tried again later";

    const Outcome r = RunHeadless(With({"--frames", "6", "--config", cfg.string(), tmp.Path("roms.zip")}, kToggles),
                                  RunOptions{60, {}});
    ASSERT_FALSE(r.Hung) << r.Out;
    EXPECT_EQ(r.Status, 0) << r.Out;
    EXPECT_TRUE(r.Last.starts_with("6 ticks in ")) << r.Last;
    // No temporary file was left behind.
    EXPECT_EQ(Listing(cfg), (std::vector<std::string>{"settings.json", "stats.json"}));
    EXPECT_EQ(fs::is_regular_file(cfg / "settings.json"), c.Replaced);
  }
}

TEST(BadPlaces, AFileWhereTheConfigurationFolderShouldBe) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  WriteText(tmp.Path("cfg"), "not a folder");
  for (const std::string& cfg : {tmp.Path("cfg"), tmp.Path("cfg") + "/below"}) {
    SCOPED_TRACE(cfg);
    const Outcome r = RunHeadless(With({"--frames", "6", "--config", cfg, tmp.Path("roms.zip")}, kToggles));
    ASSERT_FALSE(r.Hung) << r.Out;
    EXPECT_EQ(r.Status, 0) << r.Out;
    EXPECT_EQ(ReadText(tmp.Path("cfg")), "not a folder");
  }
}

// Root ignores permission bits, so a folder that cannot be written is
// played by a limit on the size of written files: every write fails.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  void Limit() {
    const rlimit none{0, saved_.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  void Unlimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(FullDisk, AFailedSaveLeavesTheOldFilesWhole) {
  TempDir tmp;
  const std::string settingsPath = tmp.Path("settings.json"), statsPath = tmp.Path("stats.json");
  WriteText(settingsPath, kSettings);
  WriteText(statsPath, kStats);

  stats::Tracker t;
  t.SetLifeForTest({.Games = 99}, true);
  Limit();
  const bool saved = cabinet::SettingsFile(settingsPath).Save(cabinet::Settings{});
  t.SaveChanges(statsPath);
  Unlimit();

  EXPECT_FALSE(saved);
  EXPECT_TRUE(t.Dirty());
  EXPECT_EQ(ReadText(settingsPath), kSettings);
  EXPECT_EQ(ReadText(statsPath), kStats);
  EXPECT_EQ(Listing(tmp.Dir()), (std::vector<std::string>{"settings.json", "stats.json"}));
}

TEST_F(FullDisk, TheProgramRunsOnAndLeavesTheOldFilesWhole) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip")), "");
  const fs::path cfg = tmp.Dir() / "cfg";
  fs::create_directory(cfg);
  WriteText(cfg / "settings.json", kSettings);
  WriteText(cfg / "stats.json", kStats);

  const Outcome r = RunHeadless(With({"--frames", "6", "--config", cfg.string(), tmp.Path("roms.zip")}, kToggles),
                                RunOptions{120, 0});
  ASSERT_FALSE(r.Hung) << r.Out;
  EXPECT_EQ(r.Signal, 0) << "a write over the limit must fail, not end the program";
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_EQ(ReadText(cfg / "settings.json"), kSettings);
  EXPECT_EQ(ReadText(cfg / "stats.json"), kStats);
  EXPECT_EQ(Listing(cfg), (std::vector<std::string>{"settings.json", "stats.json"}));
}

// A video of the whole run fills the disk: the run, which waits for the
// encoder, goes on to its end without the video and says so with status 1.
TEST_F(FullDisk, AVideoOfTheRunThatFillsTheDiskEndsTheRunWithStatus1) {
  TempDir tmp;
  ASSERT_EQ(WriteROMSet(tmp.Path("roms.zip"), cabinet::testing::Program::kBusy), "");
  const Outcome r =
      RunHeadless({"--frames", "600", "--mp4", tmp.Path("run.mp4"), tmp.Path("roms.zip")}, RunOptions{120, 64 * 1024});
  ASSERT_FALSE(r.Hung) << "the run waited for an encoder that had stopped: " << r.Out;
  EXPECT_EQ(r.Signal, 0) << r.Out;
  EXPECT_EQ(r.Status, 1) << r.Out;
  EXPECT_TRUE(r.Last.starts_with("600 ticks in ")) << r.Last;
  EXPECT_NE(r.Out.find("screenshots or videos not written or cut short: 1"), std::string::npos) << r.Out;
}

TEST(BadPlaces, ARomPathThatIsAFolderOrAFifo) {
  TempDir tmp;
  fs::create_directory(tmp.Dir() / "folder.zip");
  ASSERT_EQ(mkfifo(tmp.Path("fifo.zip").c_str(), 0644), 0);
  for (const char* name : {"folder.zip", "fifo.zip"}) {
    SCOPED_TRACE(name);
    const Outcome r = RunHeadless({"--frames", "5", tmp.Path(name)}, RunOptions{60, {}});
    ASSERT_FALSE(r.Hung) << "opening the ROM path waited for a writer";
    EXPECT_EQ(r.Status, 1) << r.Out;
    EXPECT_NE(r.Out.find("Could not load the ROMs:\n" + std::string(name) + ": "), std::string::npos) << r.Out;
  }
}

}  // namespace
}  // namespace reliability
