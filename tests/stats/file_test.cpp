#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>

#include "print.h"
#include "stats/atomic_file.h"
#include "stats/stats_file.h"
#include "stats/tracker.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace stats {
namespace {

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

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(StatsFile, SavesLifetimeCountersAsIndentedJSON) {
  TempDir s;
  Umask u(022);
  Tracker t;
  t.Life = {.Games = 2, .Lasers = 150};
  t.Game = {.Lasers = 777777, .Bombs = 888888};  // the current game is never stored
  t.Dirty = true;
  const std::string path = s.Path("stats.json");

  ASSERT_TRUE(t.Save(path));
  EXPECT_EQ(ReadText(path),
            "{\n"
            " \"Games\": 2,\n"
            " \"Lasers\": 150,\n"
            " \"Bombs\": 0,\n"
            " \"Targets\": 0,\n"
            " \"ShipsLost\": 0,\n"
            " \"BestScore\": 0,\n"
            " \"BestTargets\": 0\n"
            "}");
  EXPECT_FALSE(t.Dirty);
  EXPECT_EQ(modeOf(path), 0644);
  EXPECT_EQ(s.Names(), std::vector<std::string>{"stats.json"}) << "no temporary file stays behind";
}

TEST(StatsFile, SaveReplacesALongerOldFileWhole) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  WriteText(path, std::string(4096, ' ') + "{\"Games\": 999}");
  ::chmod(path.c_str(), 0600);
  Tracker t;
  t.Life.Games = 1;
  ASSERT_TRUE(t.Save(path));
  const std::string text = ReadText(path);
  EXPECT_EQ(text.front(), '{');
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(text.find("999"), std::string::npos);

  Tracker back;
  back.Load(path);
  EXPECT_EQ(back.Life, t.Life);
}

TEST(StatsFile, SaveThenLoadGivesBackTheLifetimeCounters) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  Tracker t;
  t.Life = {.Games = 12,
            .Lasers = 3456,
            .Bombs = 789,
            .Targets = 1011,
            .ShipsLost = 37,
            .BestScore = 999990,
            .BestTargets = kMax};
  t.Dirty = true;
  ASSERT_TRUE(t.Save(path));

  Tracker back;
  back.Game = {.Lasers = 5};
  back.Score = 40;
  back.Active = true;
  back.Load(path);
  EXPECT_EQ(back.Life, t.Life);
  // Loading touches nothing but the lifetime counters.
  EXPECT_EQ(back.Game, (Counts{.Lasers = 5}));
  EXPECT_EQ(back.Score, 40);
  EXPECT_TRUE(back.Active);
  EXPECT_FALSE(back.Dirty);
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
    t.Life = before;
    t.Load(path);
    EXPECT_EQ(t.Life, c.want);
    EXPECT_FALSE(t.Dirty);
  }
}

TEST(StatsFile, LoadOfAnUnreadableFileChangesNothing) {
  TempDir s;
  std::filesystem::create_directory(s.Path("folder.json"));
  const Counts before{1, 2, 3, 4, 5, 6, 7};
  for (const std::string& path : {s.Path("missing.json"), s.Path("folder.json"), std::string()}) {
    SCOPED_TRACE(path);
    Tracker t;
    t.Life = before;
    t.Load(path);
    EXPECT_EQ(t.Life, before);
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
  const char* op;    // the step that fails
  const char* kept;  // the file of old content that must stay as it was
  bool needsNonRoot = false;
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
      {"the folder is read-only",
       [&](TempDir& s) {
         WriteText(s.Path("stats.json"), old);
         std::filesystem::permissions(s.Dir(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         return s.Path("stats.json");
       },
       "create", "stats.json", true},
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
    if (f.needsNonRoot && ::geteuid() == 0) {
      // root writes into read-only folders; the full-disk test below fails
      // the same save at the write instead.
      continue;
    }
    TempDir s;
    const std::string path = f.setUp(s);
    const auto namesBefore = s.Names();
    Tracker t;
    t.Life.Games = 6;
    t.Dirty = true;
    const auto saved = t.Save(path);
    std::filesystem::permissions(s.Dir(), std::filesystem::perms::owner_all);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().Op, f.op) << saved.error().Text();
    EXPECT_TRUE(t.Dirty);
    EXPECT_EQ(s.Names(), namesBefore);
    EXPECT_EQ(ReadText(s.Path(f.kept)), old);
  }
}

TEST(StatsFile, ADiskFullMidWriteKeepsTheOldFileAndDirty) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  Tracker t;
  t.Life = {.Games = 5, .Lasers = 100};
  ASSERT_TRUE(t.Save(path));
  const std::string old = ReadText(path);

  t.Life = {.Games = 6, .Lasers = 123456789, .BestScore = 999990};
  t.Dirty = true;
  std::expected<void, Error> saved;
  {
    SmallFileLimit limit(16);  // the new text is far longer
    saved = t.Save(path);
  }
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().Op, "write") << saved.error().Text();
  EXPECT_EQ(saved.error().Code, std::errc::file_too_large);
  EXPECT_TRUE(t.Dirty);
  EXPECT_EQ(ReadText(path), old);
  EXPECT_EQ(s.Names(), std::vector<std::string>{"stats.json"});

  // With room again the next save goes through.
  ASSERT_TRUE(t.Save(path));
  EXPECT_FALSE(t.Dirty);
  Tracker back;
  back.Load(path);
  EXPECT_EQ(back.Life, t.Life);
}

TEST(AtomicFile, WritesBytesWithTheGivenModeBesideALeftoverTemporaryName) {
  TempDir s;
  Umask u(022);
  const std::string path = s.Path("settings.json");
  // Temporary files of saves that died earlier do not stand in the way.
  for (int i = 0; i < 50; ++i) WriteText(path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i), "x");
  const std::string bytes("a\0b\nc", 5);
  ASSERT_TRUE(WriteFileAtomic(path, bytes, 0600));
  EXPECT_EQ(ReadText(path), bytes);
  EXPECT_EQ(modeOf(path), 0600);
  ASSERT_TRUE(WriteFileAtomic(path, "", 0644));
  EXPECT_EQ(ReadText(path), "");
  EXPECT_EQ(modeOf(path), 0644);
  EXPECT_FALSE(WriteFileAtomic("", "x"));
}

}  // namespace
}  // namespace stats
