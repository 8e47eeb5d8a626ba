// "stats.json": its text, what a load takes from it, and the ways a save
// fails. Where links lead a save, the modes it keeps and a damaged file kept
// aside are the same for "settings.json", and are tested for both files in
// tests/cabinet/settings_test.cpp.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "machine.h"
#include "print.h"
#include "stats/stats_file.h"
#include "stats/tracker.h"
#include "support/files.h"
#include "support/modes.h"
#include "support/temp_dir.h"

namespace stats {
namespace {

using testsupport::ModeOf;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::Umask;
using testsupport::WriteText;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

namespace fs = std::filesystem;

TEST(StatsFile, SavesLifetimeCountersAsIndentedJSON) {
  TempDir s;
  Umask mask(022);
  testing::Machine m;
  Tracker t;
  t.Attach(*m.Board);
  t.SetLifeForTest({.Games = 1, .Lasers = 147}, false);
  // A game with three shots and a bomb: the current game is never stored.
  m.Ram()[kInGameAt] = 1;
  t.Frame();
  for (uint8_t cmd : {kLaserSound, kLaserSound, kLaserSound, kBombSound}) t.SoundCommandWritten(cmd);
  ASSERT_EQ(t.Life(), (Counts{.Games = 2, .Lasers = 150, .Bombs = 1}));
  ASSERT_EQ(t.Game(), (Counts{.Lasers = 3, .Bombs = 1}));
  const std::string path = s.Path("stats.json");

  ASSERT_TRUE(t.Save(path));
  EXPECT_EQ(ReadText(path),
            "{\n"
            " \"Games\": 2,\n"
            " \"Lasers\": 150,\n"
            " \"Bombs\": 1,\n"
            " \"Targets\": 0,\n"
            " \"ShipsLost\": 0,\n"
            " \"BestScore\": 0,\n"
            " \"BestTargets\": 0\n"
            "}");
  EXPECT_FALSE(t.Dirty());
  EXPECT_EQ(ModeOf(path), 0644);
  EXPECT_EQ(s.Names(), std::vector<std::string>{"stats.json"}) << "no temporary file stays behind";
}

TEST(StatsFile, SaveReplacesALongerOldFileWhole) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  WriteText(path, std::string(4096, ' ') + "{\"Games\": 999}");
  ::chmod(path.c_str(), 0600);
  Tracker t;
  t.SetLifeForTest({.Games = 1}, false);
  ASSERT_TRUE(t.Save(path));
  const std::string text = ReadText(path);
  EXPECT_EQ(text.front(), '{');
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(text.find("999"), std::string::npos);

  Tracker back;
  back.Load(path);
  EXPECT_EQ(back.Life(), t.Life());
}

TEST(StatsFile, SaveThenLoadGivesBackTheLifetimeCounters) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  Tracker t;
  t.SetLifeForTest({.Games = 12,
                    .Lasers = 3456,
                    .Bombs = 789,
                    .Targets = 1011,
                    .ShipsLost = 37,
                    .BestScore = 999990,
                    .BestTargets = kMax},
                   true);
  ASSERT_TRUE(t.Save(path));

  // A tracker in the middle of a game: five shots, a score of 40.
  testing::Machine m;
  Tracker back;
  back.Attach(*m.Board);
  m.Ram()[kInGameAt] = 1;
  m.Score(40);
  back.Frame();
  for (int i = 0; i < 5; i++) back.SoundCommandWritten(kLaserSound);
  back.Load(path);
  EXPECT_EQ(back.Life(), t.Life());
  // Loading touches nothing but the lifetime counters.
  EXPECT_EQ(back.Game(), (Counts{.Lasers = 5, .BestScore = 40}));
  EXPECT_EQ(back.Score(), 40);
  EXPECT_TRUE(back.Active());
  EXPECT_TRUE(back.Dirty()) << "the game's counts are still to be saved";
}

TEST(StatsFile, LoadTakesWhatItCanAndIgnoresTheRest) {
  const Counts before{1, 2, 3, 4, 5, 6, 7};
  struct Case {
    const char* Name;
    const char* Text;
    Counts Want;
  } cases[] = {
      {"keys in any letter case", R"({"games": 10, "LASERS": 20, "bEsTsCoRe": 30})", {10, 20, 3, 4, 5, 30, 7}},
      {"unknown keys skipped, missing keys kept", R"({"Coins": 5, "Bombs": 9, "Game": 1})", {1, 2, 9, 4, 5, 6, 7}},
      {"a wrong type skips only that key",
       R"({"Games": "10", "Lasers": 1.5, "Bombs": null, "Targets": true, "ShipsLost": [1],
           "BestScore": {"n": 1}, "BestTargets": 70})",
       {1, 2, 3, 4, 5, 6, 70}},
      {"a number with an exponent is no integer", R"({"Games": 1e2, "Lasers": 8})", {1, 8, 3, 4, 5, 6, 7}},
      {"integers beyond 64 bits are skipped",
       R"({"Games": 9223372036854775808, "Lasers": 9223372036854775807, "Bombs": -9223372036854775808,
           "Targets": 99999999999999999999, "ShipsLost": -3})",
       {1, kMax, kMin, 4, -3, 6, 7}},
      {"the later of two spellings wins", R"({"games": 10, "Games": 11})", {11, 2, 3, 4, 5, 6, 7}},
      {"an empty object", "{}", before},
      {"a cut-off file", R"({"Games": 10, "Lasers": )", before},
      {"text after the object", R"({"Games": 10} x)", before},
      {"an array", "[10, 20]", before},
      {"a number", "42", before},
      {"an empty file", "", before},
      {"not JSON at all", "Games=10", before},
  };
  TempDir s;
  const std::string path = s.Path("stats.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteText(path, c.Text);
    Tracker t;
    t.SetLifeForTest(before, false);
    t.Load(path);
    EXPECT_EQ(t.Life(), c.Want);
    EXPECT_FALSE(t.Dirty());
  }
}

TEST(StatsFile, LoadOfAnUnreadableFileChangesNothing) {
  TempDir s;
  std::filesystem::create_directory(s.Path("folder.json"));
  const Counts before{1, 2, 3, 4, 5, 6, 7};
  for (const std::string& path : {s.Path("missing.json"), s.Path("folder.json"), std::string()}) {
    SCOPED_TRACE(path);
    Tracker t;
    t.SetLifeForTest(before, false);
    t.Load(path);
    EXPECT_EQ(t.Life(), before);
  }
}

TEST(StatsFile, EncodeAndDecodeAgreeOnExtremes) {
  const Counts c{0, kMax, kMin, -1, 1, 1000000, 42};
  Counts back{9, 9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(Decode(Encode(c), back));
  EXPECT_EQ(back, c);
}

// Ways a save can fail. Each leaves the old file as it was, keeps Dirty so
// the next periodic save tries again, and leaves no temporary file behind.
struct Failure {
  const char* Name;
  // Prepares the folder and returns the path to save to.
  std::function<std::string(TempDir&)> SetUp;
  const char* Op;    // the step that fails, the first word of the error's message
  const char* Kept;  // the file of old content that must stay as it was
};

// A write that runs out of room after a few bytes, as on a full disk: the
// process's file size limit is lowered, which holds for root too.
struct SmallFileLimit {
  rlimit Old{};
  sighandler_t OldHandler;
  explicit SmallFileLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &Old);
    OldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit small = Old;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Old);
    std::signal(SIGXFSZ, OldHandler);
  }
};

TEST(StatsFile, AFailedSaveKeepsTheOldFileAndDirty) {
  const std::string old = "{\n \"Games\": 5\n}";
  const Failure failures[] = {
      // Decided by the mode bits, so it holds for root too.
      {"the owner took the file's write bit away",
       [&](TempDir& s) {
         WriteText(s.Path("stats.json"), old);
         ::chmod(s.Path("stats.json").c_str(), 0444);
         return s.Path("stats.json");
       },
       "write", "stats.json"},
      {"a link leads to a file without the owner's write bit",
       [&](TempDir& s) {
         WriteText(s.Path("real.json"), old);
         ::chmod(s.Path("real.json").c_str(), 0400);
         fs::create_symlink("real.json", s.Path("stats.json"));
         return s.Path("stats.json");
       },
       "write", "real.json"},
      {"a link leads to a FIFO, which is not ours to replace",
       [&](TempDir& s) {
         WriteText(s.Path("other.json"), old);
         ::mkfifo(s.Path("fifo").c_str(), 0644);
         fs::create_symlink("fifo", s.Path("stats.json"));
         return s.Path("stats.json");
       },
       "write", "other.json"},
      {"the links go round in a loop",
       [&](TempDir& s) {
         WriteText(s.Path("other.json"), old);
         fs::create_symlink("loop.json", s.Path("stats.json"));
         fs::create_symlink("stats.json", s.Path("loop.json"));
         return s.Path("stats.json");
       },
       "resolve", "other.json"},
      {"the folder is a file",
       [&](TempDir& s) {
         WriteText(s.Path("raidline"), old);
         return s.Path("raidline/stats.json");
       },
       "create", "raidline"},
      {"the name is taken by a folder",
       [&](TempDir& s) {
         std::filesystem::create_directories(s.Path("stats.json"));
         WriteText(s.Path("stats.json/keep"), old);
         return s.Path("stats.json");
       },
       "rename", "stats.json/keep"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.Name);
    TempDir s;
    const std::string path = f.SetUp(s);
    const auto namesBefore = s.Names();
    const mode_t modeBefore = ModeOf(s.Path(f.Kept));
    Tracker t;
    t.SetLifeForTest({.Games = 6}, true);
    const auto saved = t.Save(path);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().Message.starts_with(std::string(f.Op) + " ")) << saved.error().Message;
    EXPECT_TRUE(t.Dirty());
    EXPECT_EQ(s.Names(), namesBefore);
    EXPECT_EQ(ReadText(s.Path(f.Kept)), old);
    EXPECT_EQ(ModeOf(s.Path(f.Kept)), modeBefore);
  }
}

// Runs save as a user whom permission bits bind: in a child process turned
// into "nobody", owning the folder, when the tests run as root (who may write
// into any folder); directly otherwise. Returns save's result, or nothing
// when the child could not become that user.
std::optional<bool> AsOrdinaryUser(const TempDir& s, const std::function<bool()>& save) {
  if (::geteuid() != 0) return save();
  constexpr uid_t kNobody = 65534;
  if (::chown(s.Dir().c_str(), kNobody, kNobody) != 0) return std::nullopt;
  for (const auto& e : fs::recursive_directory_iterator(s.Dir())) ::lchown(e.path().c_str(), kNobody, kNobody);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(save() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 2) {
    return std::nullopt;
  }
  return WEXITSTATUS(status) == 0;
}

// A read-only folder (a configuration folder handed out by an administrator)
// holding a file the user may write: no temporary file can be made beside it,
// so the file itself is rewritten, the same file with its own mode.
TEST(StatsFile, AFolderThatTakesNoNewFileStillGetsItsFileSaved) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  WriteText(path, "{\n \"Games\": 5\n}");
  ::chmod(path.c_str(), 0600);
  struct stat before {};
  ::stat(path.c_str(), &before);
  fs::permissions(s.Dir(), fs::perms::owner_read | fs::perms::owner_exec);

  const std::optional<bool> saved = AsOrdinaryUser(s, [&] {
    Tracker t;
    t.SetLifeForTest({.Games = 6, .Lasers = 150}, true);
    return t.Save(path).has_value() && !t.Dirty();
  });
  fs::permissions(s.Dir(), fs::perms::owner_all);
  if (!saved) GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_TRUE(*saved);
  Tracker back;
  back.Load(path);
  EXPECT_EQ(back.Life(), (Counts{.Games = 6, .Lasers = 150}));
  struct stat after {};
  ::stat(path.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place, not replaced";
  EXPECT_EQ(after.st_mode & 07777, 0600);
  EXPECT_EQ(s.Names(), std::vector<std::string>{"stats.json"});
}

TEST(StatsFile, ADiskFullMidWriteKeepsTheOldFileAndDirty) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  Tracker t;
  t.SetLifeForTest({.Games = 5, .Lasers = 100}, false);
  ASSERT_TRUE(t.Save(path));
  const std::string old = ReadText(path);

  t.SetLifeForTest({.Games = 6, .Lasers = 123456789, .BestScore = 999990}, true);
  std::expected<void, common::Error> saved;
  {
    SmallFileLimit limit(16);  // the new text is far longer
    saved = t.Save(path);
  }
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().Message.starts_with("write " + path + ".tmp-")) << saved.error().Message;
  EXPECT_EQ(saved.error().Code, std::errc::file_too_large);
  EXPECT_TRUE(t.Dirty());
  EXPECT_EQ(ReadText(path), old);
  EXPECT_EQ(s.Names(), std::vector<std::string>{"stats.json"});

  // With room again the next save goes through.
  ASSERT_TRUE(t.Save(path));
  EXPECT_FALSE(t.Dirty());
  Tracker back;
  back.Load(path);
  EXPECT_EQ(back.Life(), t.Life());
}

TEST(StatsFile, SaveChangesCreatesTheFolderAndKeepsDirtyWhenTheWriteFails) {
  TempDir tmp;
  Tracker tr;
  tr.SetLifeForTest({.Lasers = 150}, true);

  WriteText(tmp.Path("blocked"), "");
  tr.SaveChanges(tmp.Path("blocked/stats.json"));
  EXPECT_TRUE(tr.Dirty());

  tr.SaveChanges(tmp.Path("new/raidline/stats.json"));
  EXPECT_FALSE(tr.Dirty());
  Tracker back;
  back.Load(tmp.Path("new/raidline/stats.json"));
  EXPECT_EQ(back.Life().Lasers, 150);

  // An empty path (no configuration folder known) writes nothing.
  tr.SetLifeForTest({.Lasers = 151}, true);
  tr.SaveChanges("");
  EXPECT_TRUE(tr.Dirty());
}

}  // namespace
}  // namespace stats
