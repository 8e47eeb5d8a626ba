// Run-ahead on the self-test cartridge, through the whole cabinet: the
// picture is the one run-ahead 0 shows that many frames later, and
// everything else (the sound, the statistics, the sound command listener,
// the recording, the rewind buffer, the files) is exactly that of run-ahead
// 0. Pause, frame advance, rewinding, state loads and the DIP screen keep
// working with it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/snapshot.h"
#include "common/checksum.h"
#include "harness.h"
#include "support/files.h"

namespace cabinet::testing {
namespace {

using platform::Key;

// The last picture without the band the toasts take at its bottom.
std::vector<uint8_t> Shown(const Rig& rig) {
  video::Image picture = rig.Picture();
  for (int y = picture.H - 33; y < picture.H - 22; y++) {
    for (int x = 0; x < picture.W; x++) picture.Set(x, y, video::Color{});
  }
  return picture.Pix;
}

std::array<uint8_t, 3> InputBytes(const Rig& rig) { return {rig.Board().In0, rig.Board().In1, rig.Board().In2}; }

// The cabinet on the self-test cartridge.
void BuildOnCartridge(Rig& rig, CabinetOptions options) {
  options.ZipPaths = {RAIDLINE_TESTROM_ZIP};
  rig.Build(std::move(options));
}

// A game (ticks from 0): a coin, start, the laser held, three bombs.
void PlayAGame(platform::fake::Input& in) {
  in.HoldKey(Key::kDigit5, 30);
  in.HoldKey(Key::kDigit1, 60);
  in.HoldKey(Key::kZ, 190, 400);
  in.HoldKey(Key::kX, 300);
  in.HoldKey(Key::kArrowUp, 320, 340);
  in.HoldKey(Key::kX, 360);
}

// With the controls steady, the picture after tick T is the one run-ahead 0
// shows after tick T+N: in the portrait view always, in the landscape view
// with the panels whenever the statistics they show stand still as well
// (they count the real frames only).
TEST(RunAhead, ThePictureIsTheOneRunAheadZeroShowsNFramesLater) {
  constexpr int kLast = 420;
  for (StartView view : {StartView::kClassic, StartView::kPlus}) {
    Rig zero;
    PlayAGame(zero.Platform.Input);
    BuildOnCartridge(zero, CabinetOptions{.View = view, .Rewind = false});
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<std::array<uint8_t, 3>> inputs;
    std::vector<stats::TrackerState> statistics;
    for (int t = 0; t <= kLast; t++) {
      zero.RunThrough(t);
      pictures.push_back(zero.Picture().Pix);
      inputs.push_back(InputBytes(zero));
      statistics.push_back(zero.Cabinet->Tracker().TakeSnapshot());
    }
    for (int frames : {1, 2}) {
      SCOPED_TRACE((view == StartView::kPlus ? "landscape, run-ahead " : "portrait, run-ahead ") +
                   std::to_string(frames));
      Rig ahead;
      PlayAGame(ahead.Platform.Input);
      BuildOnCartridge(ahead, CabinetOptions{.View = view, .Rewind = false, .RunAhead = frames});
      int compared = 0, differing = 0;
      for (int t = 0; t + frames <= kLast; t++) {
        ahead.RunThrough(t);
        const std::vector<uint8_t> picture = ahead.Picture().Pix;
        differing += picture != pictures[t];
        bool steady = true;
        for (int later = t + 1; later <= t + frames; later++) {
          const stats::TrackerState &now = statistics[t], &then = statistics[later];
          steady = steady && inputs[later] == inputs[t] && now.Game == then.Game && now.Life == then.Life &&
                   now.Active == then.Active;
        }
        if (!steady) continue;
        compared++;
        ASSERT_TRUE(picture == pictures[t + frames]) << "tick " << t;
      }
      EXPECT_GT(compared, 300);
      EXPECT_GT(differing, 300) << "the pictures run ahead";
    }
  }
}

// A game with every control of the machine: pause and frame advance,
// fast-forward, rewind, a save and a load, a reset and the DIP screen. With
// run-ahead 2 everything the player hears and every file is as with
// run-ahead 0, tick by tick; only the game's picture differs.
TEST(RunAhead, EverythingButThePictureIsThatOfRunAheadZero) {
  constexpr int kLast = 700;
  auto script = [](platform::fake::Input& in) {
    PlayAGame(in);
    in.HoldKey(Key::kF10, 240);  // pause, two frames, resume
    in.HoldKey(Key::kK, 245);
    in.HoldKey(Key::kK, 247);
    in.HoldKey(Key::kF10, 250);
    in.HoldKey(Key::kBackquote, 270, 290);
    in.HoldKey(Key::kF2, 330);
    in.HoldKey(Key::kBackspace, 420, 450);
    in.HoldKey(Key::kF4, 520);
    in.HoldKey(Key::kF3, 600);
    in.HoldKey(Key::kTab, 610);  // the DIP screen: the first switch flipped
    in.HoldKey(Key::kArrowRight, 612);
    in.HoldKey(Key::kEnter, 614);
    in.HoldKey(Key::kTab, 620);
  };
  Rig zero, ahead;
  script(zero.Platform.Input);
  script(ahead.Platform.Input);
  BuildOnCartridge(zero, CabinetOptions{.View = StartView::kPlus, .RecordPath = zero.Dir.Path("run.rec")});
  BuildOnCartridge(ahead,
                   CabinetOptions{.View = StartView::kPlus, .RecordPath = ahead.Dir.Path("run.rec"), .RunAhead = 2});
  int differing = 0;
  for (int t = 0; t <= kLast; t++) {
    zero.RunThrough(t);
    ahead.RunThrough(t);
    ASSERT_TRUE(ahead.Sound(t) == zero.Sound(t)) << "tick " << t;
    ASSERT_TRUE(ahead.Machine() == zero.Machine()) << "tick " << t;
    const stats::Tracker &tracker = ahead.Cabinet->Tracker(), &zeroTracker = zero.Cabinet->Tracker();
    ASSERT_EQ(tracker.Game(), zeroTracker.Game()) << "tick " << t;
    ASSERT_EQ(tracker.Life(), zeroTracker.Life()) << "tick " << t;
    ASSERT_EQ(tracker.Active(), zeroTracker.Active()) << "tick " << t;
    ASSERT_EQ(tracker.Dirty(), zeroTracker.Dirty()) << "tick " << t;
    const CabinetView view = ahead.View(), zeroView = zero.View();
    ASSERT_EQ(view.RewindStates, zeroView.RewindStates) << "tick " << t;
    ASSERT_EQ(view.Toast, zeroView.Toast) << "tick " << t;
    ASSERT_EQ(view.CoinTicks, zeroView.CoinTicks) << "tick " << t;
    ASSERT_EQ(view.Paused, zeroView.Paused) << "tick " << t;
    // The DIP screen hides the game's picture; it is the same screen.
    if (view.DipOpen) {
      ASSERT_TRUE(ahead.Picture().Pix == zero.Picture().Pix) << "tick " << t;
    }
    differing += ahead.Picture().Pix != zero.Picture().Pix;
  }
  EXPECT_GT(differing, kLast / 2);
  EXPECT_GT(zero.Cabinet->Tracker().Life().Lasers, 0) << "the game was played";
  EXPECT_NE(zero.Board().Dsw1, 0) << "the switch was flipped";

  zero.Cabinet->Close();
  ahead.Cabinet->Close();
  const std::string slot = "states/" + common::Hex64(zero.Cabinet->RomSet()) + "-0.state";
  for (const std::string file : {"stats.json", "settings.json", slot.c_str()}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = testsupport::ReadFile(zero.Config + "/" + file);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(testsupport::ReadFile(ahead.Config + "/" + file), bytes);
  }
  EXPECT_TRUE(testsupport::ReadFile(ahead.Dir.Path("run.rec")) == testsupport::ReadFile(zero.Dir.Path("run.rec")));
}

// The sound command listener hears the commands of the real frames, as
// many and in the same ticks as with run-ahead 0.
TEST(RunAhead, TheSoundCommandListenerHearsTheRealFramesOnly) {
  struct Heard : board::SoundCommandListener {
    std::vector<uint8_t> Commands;
    void SoundCommandWritten(uint8_t command) override { Commands.push_back(command); }
  };
  Rig zero, ahead;
  PlayAGame(zero.Platform.Input);
  PlayAGame(ahead.Platform.Input);
  BuildOnCartridge(zero, CabinetOptions{.Rewind = false});
  BuildOnCartridge(ahead, CabinetOptions{.Rewind = false, .RunAhead = 2});
  Heard zeroHeard, aheadHeard;
  zero.Cabinet->BoardForTest().Sound.CommandListener = &zeroHeard;
  ahead.Cabinet->BoardForTest().Sound.CommandListener = &aheadHeard;
  for (int t = 0; t <= 400; t++) {
    zero.RunThrough(t);
    ahead.RunThrough(t);
    ASSERT_EQ(aheadHeard.Commands, zeroHeard.Commands) << "tick " << t;
  }
  EXPECT_GT(zeroHeard.Commands.size(), 10u);
}

// Paused, the picture holds whatever is pressed, and K moves it by one
// frame; rewinding shows the pictures that were shown; a loaded state
// shows the picture of the moment it was saved.
TEST(RunAhead, PauseFrameAdvanceRewindAndLoadsShowWhatWasShown) {
  auto play = [](platform::fake::Input& in) {
    in.HoldKey(Key::kDigit5, 30);
    in.HoldKey(Key::kDigit1, 60);
    in.HoldKey(Key::kZ, 190, 260);
  };
  Rig straight, rig;
  play(straight.Platform.Input);
  play(rig.Platform.Input);
  rig.Platform.Input.HoldKey(Key::kF10, 200);
  rig.Platform.Input.HoldKey(Key::kArrowLeft, 202, 206);  // the controls while paused
  rig.Platform.Input.HoldKey(Key::kK, 208);
  rig.Platform.Input.HoldKey(Key::kF10, 212);
  rig.Platform.Input.HoldKey(Key::kF2, 230);
  rig.Platform.Input.HoldKey(Key::kBackspace, 300, 329);
  rig.Platform.Input.HoldKey(Key::kF10, 340);
  rig.Platform.Input.HoldKey(Key::kF4, 350);
  // Upright: the lifetime counts of the panels go on after a load.
  BuildOnCartridge(straight, CabinetOptions{.View = StartView::kClassic, .RunAhead = 2});
  BuildOnCartridge(rig, CabinetOptions{.View = StartView::kClassic, .RunAhead = 2});
  straight.RunThrough(200);
  const std::vector<uint8_t> oneFrameOn = Shown(straight);

  std::vector<std::vector<uint8_t>> pictures;
  for (int t = 0; t <= 299; t++) {
    rig.RunThrough(t);
    pictures.push_back(Shown(rig));
  }
  for (int t = 200; t <= 207; t++) EXPECT_TRUE(pictures[t] == pictures[199]) << "paused, tick " << t;
  EXPECT_TRUE(pictures[208] == oneFrameOn) << "K: one frame on, as the run without the pause";
  EXPECT_FALSE(pictures[208] == pictures[199]);

  // Backspace held from tick 300 goes back one state a tick: at tick 329 the
  // machine of tick 269, whose picture shows again.
  rig.RunThrough(329);
  EXPECT_TRUE(Shown(rig) == pictures[269]);
  rig.RunThrough(350);
  EXPECT_EQ(std::string(rig.View().Toast), "STATE 0 LOADED");
  EXPECT_TRUE(Shown(rig) == pictures[229]) << "F2 saved the machine of tick 229";
}

// F8 goes round 0, 1, 2 with a toast and keeps the choice in the settings;
// --run-ahead chooses for one run and leaves the settings alone.
TEST(RunAhead, F8GoesRoundAndTheSettingsKeepIt) {
  Rig rig;
  rig.Store(Settings{.RunAhead = 1});
  for (int t : {3, 5, 7}) rig.Platform.Input.HoldKey(Key::kF8, t);
  BuildOnCartridge(rig, CabinetOptions{});
  EXPECT_EQ(rig.View().RunAhead, 1);
  const std::pair<int, const char*> want[] = {{2, "RUN-AHEAD 2"}, {0, "RUN-AHEAD 0"}, {1, "RUN-AHEAD 1"}};
  for (int press = 0; press < 3; press++) {
    SCOPED_TRACE(press);
    rig.RunThrough(3 + 2 * press);
    EXPECT_EQ(rig.View().RunAhead, want[press].first);
    EXPECT_EQ(std::string(rig.View().Toast), want[press].second);
    EXPECT_EQ(rig.Stored()->RunAhead, want[press].first);
  }

  struct Case {
    const char* Name;
    std::optional<int> Option;
    int Use;
  };
  const Case cases[] = {{"the stored one", std::nullopt, 1},
                        {"the command line's", 2, 2},
                        {"off for this run", 0, 0},
                        {"a number out of range is 0", 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig run;
    run.Store(Settings{.RunAhead = 1});
    BuildOnCartridge(run, CabinetOptions{.RunAhead = c.Option});
    EXPECT_EQ(run.View().RunAhead, c.Use);
    run.RunThrough(3);
    run.Cabinet->Close();
    EXPECT_EQ(run.Stored()->RunAhead, 1);
  }
}

}  // namespace
}  // namespace cabinet::testing
