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
#include <set>

#include "machine.h"
#include "print.h"
#include "stats/stats_file.h"
#include "stats/tracker.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace stats {
namespace {

using testsupport::IsLogEntry;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Sets the process umask for the life of the object.
struct Umask {
  mode_t old;
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
};

namespace fs = std::filesystem;

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Everything under dir, links not followed, as paths relative to it.
std::set<std::string> allNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(e.path().lexically_relative(dir).string());
  return names;
}

TEST(StatsFile, SavesLifetimeCountersAsIndentedJSON) {
  TempDir s;
  Umask u(022);
  testing::Machine m;
  Tracker t;
  t.Attach(*m.board);
  t.SetLifeForTest({.Games = 1, .Lasers = 147}, false);
  // A game with three shots and a bomb: the current game is never stored.
  m.ram()[kInGameAt] = 1;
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
  EXPECT_EQ(modeOf(path), 0644);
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
  back.Attach(*m.board);
  m.ram()[kInGameAt] = 1;
  m.score(40);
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
    const char* name;
    const char* text;
    Counts want;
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
    SCOPED_TRACE(c.name);
    WriteText(path, c.text);
    Tracker t;
    t.SetLifeForTest(before, false);
    t.Load(path);
    EXPECT_EQ(t.Life(), c.want);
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
  const char* name;
  // Prepares the folder and returns the path to save to.
  std::function<std::string(TempDir&)> setUp;
  const char* op;    // the step that fails, the first word of the error's message
  const char* kept;  // the file of old content that must stay as it was
};

// A write that runs out of room after a few bytes, as on a full disk: the
// process's file size limit is lowered, which holds for root too.
struct SmallFileLimit {
  rlimit old{};
  sighandler_t oldHandler;
  explicit SmallFileLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit small = old;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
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
    SCOPED_TRACE(f.name);
    TempDir s;
    const std::string path = f.setUp(s);
    const auto namesBefore = s.Names();
    const mode_t modeBefore = modeOf(s.Path(f.kept));
    Tracker t;
    t.SetLifeForTest({.Games = 6}, true);
    const auto saved = t.Save(path);
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().Message.starts_with(std::string(f.op) + " ")) << saved.error().Message;
    EXPECT_TRUE(t.Dirty());
    EXPECT_EQ(s.Names(), namesBefore);
    EXPECT_EQ(ReadText(s.Path(f.kept)), old);
    EXPECT_EQ(modeOf(s.Path(f.kept)), modeBefore);
  }
}

// Runs save as a user whom permission bits bind: in a child process turned
// into "nobody", owning the folder, when the tests run as root (who may write
// into any folder); directly otherwise. Returns save's result, or nothing
// when the child could not become that user.
std::optional<bool> asOrdinaryUser(const TempDir& s, const std::function<bool()>& save) {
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

  const std::optional<bool> saved = asOrdinaryUser(s, [&] {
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

// The file the counters land in, and its mode, when "stats.json" is a link
// or a file of the user's own mode. Links stay links, and nothing but the
// new file appears.
TEST(StatsFile, SaveWritesWhereLinksLeadAndKeepsTheMode) {
  struct Case {
    const char* name;
    std::function<void(TempDir&)> setUp;  // makes "stats.json"
    const char* file;                     // where the counters land
    mode_t mode;                          // the mode that file then has
  } cases[] = {
      {"a private file stays private",
       [](TempDir& s) {
         WriteText(s.Path("stats.json"), "{}");
         ::chmod(s.Path("stats.json").c_str(), 0600);
       },
       "stats.json", 0600},
      {"a group-writable file keeps the bit the umask would take",
       [](TempDir& s) {
         WriteText(s.Path("stats.json"), "{}");
         ::chmod(s.Path("stats.json").c_str(), 0664);
       },
       "stats.json", 0664},
      {"an absolute link",
       [](TempDir& s) {
         fs::create_directory(s.Path("dots"));
         WriteText(s.Path("dots/raidline.json"), "{}");
         ::chmod(s.Path("dots/raidline.json").c_str(), 0640);
         fs::create_symlink(s.Path("dots/raidline.json"), s.Path("stats.json"));
       },
       "dots/raidline.json", 0640},
      {"a relative link",
       [](TempDir& s) {
         fs::create_directory(s.Path("dots"));
         WriteText(s.Path("dots/raidline.json"), "{}");
         fs::create_symlink("dots/raidline.json", s.Path("stats.json"));
       },
       "dots/raidline.json", 0644},
      {"a chain of links, each relative to its own folder",
       [](TempDir& s) {
         fs::create_directories(s.Path("a/b"));
         WriteText(s.Path("a/b/real.json"), "{}");
         ::chmod(s.Path("a/b/real.json").c_str(), 0600);
         fs::create_symlink("b/real.json", s.Path("a/link.json"));
         fs::create_symlink("a/link.json", s.Path("stats.json"));
       },
       "a/b/real.json", 0600},
      {"a link that leads nowhere yet",
       [](TempDir& s) {
         fs::create_directory(s.Path("dots"));
         fs::create_symlink("dots/new.json", s.Path("stats.json"));
       },
       "dots/new.json", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir s;
    Umask u(022);
    c.setUp(s);
    std::set<std::string> names = allNames(s.Dir());
    std::set<std::string> links;
    for (const std::string& n : names) {
      if (fs::is_symlink(s.Path(n))) links.insert(n);
    }
    Tracker t;
    t.SetLifeForTest({.Games = 7}, false);
    ASSERT_TRUE(t.Save(s.Path("stats.json")));

    Tracker back;
    back.Load(s.Path(c.file));
    EXPECT_EQ(back.Life().Games, 7);
    EXPECT_EQ(modeOf(s.Path(c.file)), c.mode);
    for (const std::string& n : links) EXPECT_TRUE(fs::is_symlink(s.Path(n))) << n;
    names.insert(c.file);
    EXPECT_EQ(allNames(s.Dir()), names);
  }
}

// A "stats.json" that is no JSON object reads as nothing, and the first save
// would write over what the user had. It is kept as "stats.json.bad" first,
// in place of an older one, with a line on standard error; later saves just
// save. Files with nothing to lose are written over as before.
TEST(StatsFile, ADamagedFileIsKeptAsideBeforeTheFirstSave) {
  enum Outcome { kKept, kWrittenOver, kRefused };
  struct Case {
    const char* name;
    std::optional<std::string> text;  // absent: no file
    mode_t mode;
    Outcome want;
  } cases[] = {
      {"a cut-off file", R"({"Games": 10, "Lasers": )", 0600, kKept},
      {"an array", "[10, 20]", 0644, kKept},
      {"not JSON at all", "Games=10", 0644, kKept},
      {"an empty file holds nothing", "", 0644, kWrittenOver},
      {"nor does white space", " \n\t\r\n", 0644, kWrittenOver},
      {"an object with wrong types is no damage", R"({"Games": "ten"})", 0644, kWrittenOver},
      {"no file", std::nullopt, 0644, kWrittenOver},
      {"damaged, but the owner took the write bit away", "Games=10", 0444, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir s;
    Umask u(022);
    const std::string path = s.Path("stats.json"), bad = path + ".bad";
    if (c.text) {
      WriteText(path, *c.text);
      ::chmod(path.c_str(), c.mode);
    }
    WriteText(bad, "an older damaged file");

    Tracker t;
    t.Load(path);
    t.SetLifeForTest({.Games = 1}, true);
    ::testing::internal::CaptureStderr();
    const bool first = t.Save(path).has_value();
    t.SetLifeForTest({.Games = 2}, true);
    const bool second = t.Save(path).has_value();
    const std::string log = ::testing::internal::GetCapturedStderr();

    if (c.want == kRefused) {
      EXPECT_FALSE(first);
      EXPECT_FALSE(second);
      EXPECT_TRUE(t.Dirty());
      EXPECT_EQ(ReadText(path), *c.text);
      EXPECT_EQ(ReadText(bad), "an older damaged file");
      EXPECT_EQ(log, "");
      continue;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    Tracker back;
    back.Load(path);
    EXPECT_EQ(back.Life().Games, 2);
    EXPECT_EQ(modeOf(path), c.mode);
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"stats.json", "stats.json.bad"}));
    if (c.want == kWrittenOver) {
      EXPECT_EQ(ReadText(bad), "an older damaged file");
      EXPECT_EQ(log, "");
      continue;
    }
    EXPECT_EQ(ReadText(bad), *c.text) << "the second save must not replace the kept file";
    EXPECT_EQ(modeOf(bad), c.mode);
    // One entry, "2006/01/02 15:04:05 <what happened>", naming both files.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(IsLogEntry(log, path + " is damaged (not a JSON object); kept it as " + bad + "\n")) << log;
  }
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
