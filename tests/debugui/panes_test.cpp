// The debugger's panes in a Dear ImGui context of their own, without a
// window or renderer, over the cabinet on the self-test cartridge; and the
// log of the sound commands in front of the statistics.

#include "debugui/panes.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "debugui/host.h"
#include "harness.h"

namespace debugui {
namespace {

using cabinet::testing::Rig;

// A context of ImGui's own with its font built, as a window would have it.
class Context {
 public:
  Context() : context_(ImGui::CreateContext()) {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {1280, 800};
    io.DeltaTime = 1.0f / 60;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  ~Context() { ImGui::DestroyContext(context_); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void Frame(Panes& panes) {
    ImGui::NewFrame();
    panes.Draw();
    ImGui::Render();
  }

 private:
  ImGuiContext* context_;
};

Rig& BuildOnCartridge(Rig& rig) {
  rig.Build(cabinet::CabinetOptions{.ZipPaths = {RAIDLINE_TESTROM_ZIP}});
  return rig;
}

// The cabinet on the cartridge with an engine as its session's debugger, and
// a console over them through the host of a loop that runs the ticks.
struct Debugged {
  Rig Cabinet;
  debug::Engine Engine;
  TickHost Host{*BuildOnCartridge(Cabinet).Cabinet};
  debug::Console Console{Engine, Host};

  Debugged() { Cabinet.Cabinet->Session().SetDebugger(&Engine); }
  ~Debugged() { Cabinet.Cabinet->Session().SetDebugger(nullptr); }
  Debugged(const Debugged&) = delete;
  Debugged& operator=(const Debugged&) = delete;
};

// Every pane drawn while the game runs and while it is held, with a step
// asked of the controls between: ImGui's own checks (its ID stack, windows
// begun and ended) pass, the step is carried out by the next ticks and told
// in the console.
TEST(Panes, DrawWhileTheGameRunsAndWhileItIsHeld) {
  Debugged d;
  auto& [rig, engine, host, console] = d;
  Context imgui;
  Panes panes(engine, console, *rig.Cabinet, nullptr);
  rig.Platform.Input.HoldKey(platform::Key::kDigit5, 30);
  rig.Platform.Input.HoldKey(platform::Key::kDigit1, 60);
  for (int tick = 0; tick < 120; tick++) {
    rig.RunThrough(rig.Next());
    imgui.Frame(panes);
  }
  engine.Break();
  imgui.Frame(panes);
  const uint64_t cycles = rig.Board().MainCpu.Cycles;
  panes.Command("s");
  rig.RunThrough(rig.Next());
  imgui.Frame(panes);
  EXPECT_TRUE(engine.Holding());
  EXPECT_GT(rig.Board().MainCpu.Cycles, cycles);
}

// A state asked for while the machine stands within a frame waits for the
// frame's end, which the next tick brings, and is then handed over once.
TEST(TickHost, AStateAskedForWithinAFrameWaitsForItsEnd) {
  Debugged d;
  auto& [rig, engine, host, console] = d;
  ASSERT_TRUE(engine.AddBreakpoint(board::Side::kMain, 0x0066));  // the NMI's entry, late in the frame
  for (int tick = 0; tick < 120 && !engine.Holding(); tick++) rig.RunThrough(rig.Next());
  ASSERT_TRUE(engine.Holding());
  engine.Delete(engine.Breakpoints().front().Id);
  ASSERT_FALSE(rig.Cabinet->Session().BetweenFrames());
  const uint64_t frame = rig.Board().Frames + 1;
  const std::string path = rig.Dir.Path("mid.state");
  EXPECT_EQ(
      console.Execute("state save " + path),
      "the machine stands within a frame: the state is taken at the end of frame " + std::to_string(frame) + "\n");
  EXPECT_EQ(host.TakeFrameEndSave(), "");
  rig.RunThrough(rig.Next());
  ASSERT_TRUE(rig.Cabinet->Session().BetweenFrames());
  EXPECT_EQ(rig.Board().Frames, frame);
  EXPECT_EQ(host.TakeFrameEndSave(), path);
  EXPECT_EQ(host.TakeFrameEndSave(), "");
}

// The log keeps the newest commands first, with their frames, and the
// statistics, which listened before, are told every one of them all the same.
TEST(CommandLog, KeepsTheNewestAndTellsTheListenerBefore) {
  Rig rig;
  BuildOnCartridge(rig);
  board::Board& board = rig.Cabinet->BoardForTest();
  board::SoundCommandListener* const before = board.Sound.CommandListener;
  ASSERT_NE(before, nullptr);
  struct Counter final : board::SoundCommandListener {
    board::SoundCommandListener* Next = nullptr;
    std::vector<uint8_t> Seen;
    void SoundCommandWritten(uint8_t command) override {
      Seen.push_back(command);
      Next->SoundCommandWritten(command);
    }
  } counter;
  counter.Next = before;
  board.Sound.CommandListener = &counter;
  {
    CommandLog log;
    log.Listen(board);
    log.Listen(board);  // a second time changes nothing
    for (int i = 0; i < 70; i++) board.Sound.CommandListener->SoundCommandWritten(static_cast<uint8_t>(i));
    ASSERT_EQ(counter.Seen.size(), 70u);
    ASSERT_EQ(log.Count(), CommandLog::kKept);
    EXPECT_EQ(log.Newest(0).Command, 69);
    EXPECT_EQ(log.Newest(CommandLog::kKept - 1).Command, 70 - CommandLog::kKept);
    EXPECT_EQ(log.Newest(0).Frame, board.Frames);
  }
  EXPECT_EQ(board.Sound.CommandListener, &counter);  // given back when the log goes
  board.Sound.CommandListener = before;
}

}  // namespace
}  // namespace debugui
