// The debugger's console in raidline-headless --debug on the self-test
// cartridge: scripts' answers against the ones kept in debug/, the trace
// file, a run stopped all along the way that ends with the same picture and
// sound as one never stopped, and the command lines it refuses.
//
// A script's answers that differ are left in out/debug-NAME/answers.txt of
// the build folder: once checked, they replace debug/NAME.out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "run.h"

namespace {

namespace fs = std::filesystem;
using testrom::OutDir;

const std::string kGame = " --frames 600 --key Digit5@30 --key Digit1@60-62 --key Space@200-400";

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// raidline-headless in folder `dir` (where a script's relative files go),
// its standard output in `out`; its exit status.
int HeadlessIn(const fs::path& dir, const std::string& args, const fs::path& out) {
  const std::string cmd = "cd " + Quote(dir) + " && '" RAIDLINE_HEADLESS "' " + args +
                          " '" RAIDLINE_TESTROM_ZIP "' > " + Quote(out) + " 2>&1";
  return std::system(cmd.c_str());
}

std::string Symbols() {
  return " --symbols '" RAIDLINE_TESTROM_MAIN_SYMBOLS "' --sound-symbols '" RAIDLINE_TESTROM_SOUND_SYMBOLS "'";
}

// The answers without the run's closing line of timings.
std::string Answers(const fs::path& path) {
  std::string text = ReadText(path);
  const size_t last = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
  return last == std::string::npos ? text : text.substr(0, last + 1);
}

TEST(DebugConsole, ScriptsAnswerAsKept) {
  for (const std::string name : {"example", "commands"}) {
    const fs::path dir = OutDir("debug-" + name);
    const fs::path script = fs::path(RAIDLINE_DEBUG_SCRIPTS) / (name + ".txt");
    ASSERT_EQ(HeadlessIn(dir, "--debug " + Quote(script) + Symbols() + kGame, dir / "run.txt"), 0)
        << ReadText(dir / "run.txt");
    const std::string answers = Answers(dir / "run.txt");
    std::ofstream(dir / "answers.txt", std::ios::binary) << answers;
    EXPECT_EQ(answers, ReadText(fs::path(RAIDLINE_DEBUG_SCRIPTS) / (name + ".out"))) << name;
  }
}

TEST(DebugConsole, TheTraceHoldsTheInstructionsAskedFor) {
  const fs::path dir = OutDir("debug-trace");
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "trace trace.txt main 0 3FFF 5\ns 8\n";
  ASSERT_EQ(HeadlessIn(dir, "--debug " + Quote(script) + Symbols() + " --frames 2", dir / "run.txt"), 0);
  const std::string trace = ReadText(dir / "trace.txt");
  EXPECT_EQ(trace.substr(0, trace.find('\n')),
            "main  0000  F3            di                       AF=FFFF BC=0000 DE=0000 HL=0000 IX=0000 IY=0000 "
            "SP=FFFF");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 5);
}

// Stopped at breakpoints, stepped into, over and out, watched: once the
// script ends the run goes on. The ticks it stood still within a frame ran
// no frame, so the run ends that many frames short of one never stopped;
// frame for frame, its sound and its last picture are that run's. (Without
// scripted keys: a key holds for ticks, and those ticks now fall on other
// frames.)
TEST(DebugConsole, AStoppedRunEndsAsAnUnbrokenOne) {
  const fs::path dir = OutDir("debug-unbroken");
  const fs::path script = fs::path(RAIDLINE_DEBUG_SCRIPTS) / "example.txt";
  std::string pictures;
  constexpr int kTicks = 600, kMostHeld = 20;
  for (int tick = kTicks - kMostHeld; tick <= kTicks; tick++) {
    pictures += " --png-at " + std::to_string(tick) + ":" + Quote(dir / ("whole-" + std::to_string(tick) + ".png"));
  }
  const std::string run = " --game-picture --frames " + std::to_string(kTicks);
  ASSERT_EQ(HeadlessIn(dir, run + pictures + " --machine-wav " + Quote(dir / "whole.wav"), dir / "whole.txt"), 0);
  ASSERT_EQ(HeadlessIn(dir,
                       "--debug " + Quote(script) + Symbols() + run + " --png " + Quote(dir / "stopped.png") +
                           " --machine-wav " + Quote(dir / "stopped.wav"),
                       dir / "stopped.txt"),
            0);
  EXPECT_NE(ReadText(dir / "stopped.txt").find("stepped over to"), std::string::npos) << "the script stopped";

  constexpr size_t kHeader = 44, kTickBytes = 800 * 4;
  const std::string whole = ReadText(dir / "whole.wav"), stopped = ReadText(dir / "stopped.wav");
  ASSERT_GT(stopped.size(), kHeader + 500 * kTickBytes);
  ASSERT_EQ((whole.size() - stopped.size()) % kTickBytes, 0u);
  const int held = static_cast<int>((whole.size() - stopped.size()) / kTickBytes);
  ASSERT_GT(held, 0);
  ASSERT_LE(held, kMostHeld);
  EXPECT_TRUE(whole.compare(kHeader, stopped.size() - kHeader, stopped, kHeader) == 0) << "the same sound";
  EXPECT_TRUE(ReadText(dir / ("whole-" + std::to_string(kTicks - held) + ".png")) == ReadText(dir / "stopped.png"))
      << "the same picture, " << held << " frames short";
}

TEST(DebugConsole, RefusesWhatItCannotRead) {
  const fs::path dir = OutDir("debug-refused");
  struct Case {
    std::string Args;
    int Status;
    const char* Says;
  };
  const Case cases[] = {
      {"--debug " + Quote(dir / "missing.txt"), 1, "cannot read"},
      {"--symbols " + Quote(dir / "x.sym"), 2, "--symbols and --sound-symbols go with --debug"},
      {"--debug - --symbols " + Quote(dir / "missing.sym"), 1, "missing.sym"},
  };
  for (const Case& c : cases) {
    const int status = HeadlessIn(dir, c.Args + " --frames 1 < /dev/null", dir / "run.txt");
    EXPECT_EQ(WEXITSTATUS(status), c.Status) << c.Args;
    EXPECT_NE(ReadText(dir / "run.txt").find(c.Says), std::string::npos) << c.Args << ": " << ReadText(dir / "run.txt");
  }
}

}  // namespace
