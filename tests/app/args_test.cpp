#include "app/args.h"

#include <gtest/gtest.h>

#include <optional>

namespace app {
namespace {

struct ArgsCase {
  std::vector<std::string_view> Args;
  std::vector<std::string> Zips;
  bool Classic, Plus;
  std::string Record{};
  std::optional<int> RunAhead{};
  bool Help = false, Version = false;
};

TEST(ParseArgs, FlagsPathsAndIgnoredArguments) {
  const ArgsCase cases[] = {
      {{}, {}, false, false},
      {{"-classic"}, {}, true, false},
      {{"--classic"}, {}, true, false},
      {{"-plus"}, {}, false, true},
      {{"--plus"}, {}, false, true},
      {{"-classic", "-plus"}, {}, true, true},
      // Exact and case-sensitive: near misses are unknown dash arguments.
      {{"-Classic", "---plus", "-classic=1", "-h", "--Help", "--version=1", "-v", "-"}, {}, false, false},
      {{"", "roms/a.zip", ""}, {"roms/a.zip"}, false, false},
      // Paths keep their order and their text, flags may stand anywhere.
      {{"b.zip", "-plus", "/abs/a.zip", "--fullscreen", "c d.zip"}, {"b.zip", "/abs/a.zip", "c d.zip"}, false, true},
      // A path that merely contains a flag's text is a path.
      {{"x-classic", "plus"}, {"x-classic", "plus"}, false, false},
      // --record takes the argument after it, whatever it looks like; last, it names nothing.
      {{"--record", "run.rec", "a.zip"}, {"a.zip"}, false, false, "run.rec"},
      {{"a.zip", "-record", "-plus"}, {"a.zip"}, false, false, "-plus"},
      {{"a.zip", "--record"}, {"a.zip"}, false, false, ""},
      // --run-ahead takes the number after it: 1 or 2, anything else 0.
      {{"--run-ahead", "1", "a.zip"}, {"a.zip"}, false, false, "", 1},
      {{"-run-ahead", "2"}, {}, false, false, "", 2},
      {{"--run-ahead", "0"}, {}, false, false, "", 0},
      {{"--run-ahead", "3", "--run-ahead", "x"}, {}, false, false, "", 0},
      {{"--run-ahead", "-plus"}, {}, false, false, "", 0},
      {{"a.zip", "--run-ahead"}, {"a.zip"}, false, false, ""},
      // --help and --version are noted wherever they stand; main answers them
      // before anything else. Taken as --record's file, a flag is a file name.
      {{"--help"}, {}, false, false, "", {}, true, false},
      {{"a.zip", "-plus", "-help"}, {"a.zip"}, false, true, "", {}, true, false},
      {{"--version"}, {}, false, false, "", {}, false, true},
      {{"-version", "--help", "a.zip"}, {"a.zip"}, false, false, "", {}, true, true},
      {{"--record", "--help"}, {}, false, false, "--help", {}, false, false},
  };
  for (const auto& c : cases) {
    CommandLine cl = ParseArgs(c.Args);
    std::string what;
    for (auto a : c.Args) what += "[" + std::string(a) + "]";
    EXPECT_EQ(cl.ZipPaths, c.Zips) << what;
    EXPECT_EQ(cl.Classic, c.Classic) << what;
    EXPECT_EQ(cl.Plus, c.Plus) << what;
    EXPECT_EQ(cl.RecordPath, c.Record) << what;
    EXPECT_EQ(cl.RunAhead, c.RunAhead) << what;
    EXPECT_EQ(cl.Help, c.Help) << what;
    EXPECT_EQ(cl.Version, c.Version) << what;
  }
}

TEST(ParseArgs, DebuggerAndItsLabelFiles) {
  const std::vector<std::string_view> args = {"--symbols",  "main.sym",        "a.zip",
                                              "--debugger", "--sound-symbols", "-x.sym"};
  const CommandLine cl = ParseArgs(args);
  EXPECT_TRUE(cl.Debugger);
  EXPECT_EQ(cl.Symbols, "main.sym");
  EXPECT_EQ(cl.SoundSymbols, "-x.sym");  // the argument after it, whatever it looks like
  EXPECT_EQ(cl.ZipPaths, std::vector<std::string>{"a.zip"});
  const std::vector<std::string_view> last = {"a.zip", "--symbols"};
  EXPECT_EQ(ParseArgs(last).Symbols, "");
  EXPECT_FALSE(ParseArgs(last).Debugger);
}

}  // namespace
}  // namespace app
