// The machine's own controls on the fake platform: save state slots and
// their refusals, pause and frame advance, fast-forward, rewind, and input
// recordings made and played back by the cabinet (the session's files and
// refusals on their own are tests/session's).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/checksum.h"
#include "files/versioned_file.h"
#include "harness.h"
#include "session/recording.h"
#include "session/state_file.h"
#include "support/files.h"

namespace cabinet::testing {
namespace {

using platform::Key;
using platform::Step;
using testsupport::Reseal;

bool Silent(const std::vector<uint8_t>& sound) {
  return std::all_of(sound.begin(), sound.end(), [](uint8_t b) { return b == 0; });
}

// Sign changes of the left channel in ticks [from, to]: the pitch.
int Crossings(const Rig& rig, int from, int to) {
  int n = 0;
  int16_t last = 0;
  for (int t = from; t <= to; t++) {
    const std::vector<uint8_t> s = rig.Sound(t);
    for (size_t i = 0; i + 3 < s.size(); i += 4) {
      const auto v = static_cast<int16_t>(s[i] | s[i + 1] << 8);
      if ((v < 0) != (last < 0)) n++;
      last = v;
    }
  }
  return n;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testsupport::WriteFile(path, bytes);
}

TEST(StateSlots, F6AndF7ChooseTheSlotRoundTheTen) {
  Rig rig;
  // Presses on every other tick: a key held on is one press.
  for (int t : {1, 3}) rig.Platform.Input.HoldKey(Key::kF7, t);
  for (int t : {5, 7, 9}) rig.Platform.Input.HoldKey(Key::kF6, t);
  rig.Build();
  const std::pair<int, std::string> want[] = {
      {1, "STATE SLOT 1"}, {2, "STATE SLOT 2"}, {1, "STATE SLOT 1"}, {0, "STATE SLOT 0"}, {9, "STATE SLOT 9"}};
  for (int press = 0; press < 5; press++) {
    rig.RunThrough(2 * press + 1);
    EXPECT_EQ(rig.View().Slot, want[press].first) << "press " << press;
    EXPECT_EQ(std::string(rig.View().Toast), want[press].second) << "press " << press;
  }
}

TEST(StateSlots, F4LoadsWhatF2Saved) {
  Rig rig(Program::kBusy);
  rig.Platform.Input.HoldKey(Key::kF7, 2);  // slot 1
  rig.Platform.Input.HoldKey(Key::kF2, 10);
  rig.Platform.Input.HoldKey(Key::kF10, 30);
  rig.Platform.Input.HoldKey(Key::kF4, 35);
  rig.Build();
  // F2 saves the machine whose picture is on the screen: before the tick's frame.
  rig.RunThrough(9);
  const std::vector<uint8_t> saved = rig.Machine();
  rig.RunThrough(10);
  EXPECT_EQ(rig.View().Toast, "STATE 1 SAVED");
  const std::string path = rig.Cabinet->SlotPath(1);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(rig.Config) / "states");
  EXPECT_EQ(std::filesystem::path(path).filename(), common::Hex64(rig.Cabinet->RomSet()) + "-1.state");
  EXPECT_TRUE(std::filesystem::is_regular_file(path));

  rig.RunThrough(34);
  EXPECT_NE(rig.Machine(), saved);
  rig.RunThrough(35);
  EXPECT_EQ(rig.View().Toast, "STATE 1 LOADED");
  EXPECT_EQ(rig.Machine(), saved) << "paused, the loaded machine stands as it was saved";
}

TEST(StateSlots, ARefusedStateLeavesTheMachineAsItWas) {
  Rig other(Program::kIdle);
  other.Build();
  const std::string foreign = other.Dir.Path("foreign.state");
  ASSERT_TRUE(other.Cabinet->SaveState(foreign).has_value());

  struct Case {
    const char* Name;
    // Makes the slot's file from a good one of this ROM set; none: no file.
    std::function<void(std::vector<uint8_t>& file, uint64_t romSet)> Make;
    const char* Toast;
    const char* Says;
    // The states folder is a link to itself, which no file can be looked up
    // in: it stands for one the user may not read, as the tests run as root.
    bool LoopedFolder = false;
  };
  const Case cases[] = {
      {"no file", nullptr, "NO STATE IN SLOT 0", "no such file"},
      {"a states folder that cannot be read", nullptr, "STATE 0 CANNOT BE READ", "cannot be read", true},
      {"cut short", [](auto& f, auto) { f.resize(f.size() / 2); }, "STATE 0 IS DAMAGED", "cut short"},
      {"another kind of file", [](auto& f, auto) { f[3] = 'X'; }, "STATE 0 IS DAMAGED", "not a Raidline state file"},
      {"a changed byte", [](auto& f, auto) { f[500] ^= 0x10; }, "STATE 0 IS DAMAGED", "checksum does not match"},
      {"another ROM set", [&](auto& f, auto) { f = testsupport::ReadFile(foreign); }, "STATE 0 IS FOR ANOTHER ROM SET",
       "made on another ROM set"},
      {"a newer version",
       [](auto& f, auto) {
         f[8] = 2;
         Reseal(f);
       },
       "STATE 0 IS FROM A NEWER VERSION", "newer than this program reads"},
      {"a machine that cannot be",
       [](auto& f, uint64_t romSet) {
         f = files::WrapFile(session::kStateFormat, romSet, std::vector<uint8_t>(5000, 0));
       },
       "STATE 0 IS DAMAGED", "damaged: AY-3-8910 0 is in a state the board cannot be in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig(Program::kBusy);
    rig.Platform.Input.HoldKey(Key::kF10, 5);
    rig.Platform.Input.HoldKey(Key::kF4, 10);
    rig.Build();
    const std::string path = rig.Cabinet->SlotPath(0);
    if (c.LoopedFolder) {
#if defined(_WIN32)
      continue;  // links need privileges there
#endif
      const std::filesystem::path folder = std::filesystem::path(path).parent_path();
      std::filesystem::create_directories(folder.parent_path());
      std::filesystem::create_directory_symlink(folder.filename(), folder);
    }
    if (c.Make) {
      ASSERT_TRUE(rig.Cabinet->SaveState(path).has_value());
      std::vector<uint8_t> file = testsupport::ReadFile(path);
      c.Make(file, rig.Cabinet->RomSet());
      WriteBytes(path, file);
    }
    rig.RunThrough(9);
    const std::vector<uint8_t> before = rig.Machine();
    rig.RunThrough(10);
    EXPECT_EQ(rig.View().Toast, c.Toast);
    EXPECT_EQ(rig.Machine(), before);

    auto loaded = rig.Cabinet->LoadState(path);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_NE(loaded.error().Message.find(c.Says), std::string::npos) << loaded.error().Message;
    EXPECT_EQ(rig.Machine(), before);
  }
}

TEST(Pause, HoldsThePictureSilencesTheSoundAndKStepsOneFrame) {
  Rig rig(Program::kBusy);  // a steady tone
  rig.Platform.Input.HoldKey(Key::kF10, 20);
  rig.Platform.Input.HoldKey(Key::kK, 30);
  rig.Platform.Input.HoldKey(Key::kF3, 33);
  rig.Platform.Input.HoldKey(Key::kL, 34);
  rig.Platform.Input.HoldKey(Key::kTab, 36);
  rig.Platform.Input.HoldKey(Key::kTab, 38);
  rig.Platform.Input.HoldKey(Key::kF10, 41);
  rig.Build();
  rig.RunThrough(19);
  EXPECT_FALSE(Silent(rig.Sound(19)));
  const uint64_t frames = rig.Board().Frames;
  rig.RunThrough(20);
  EXPECT_TRUE(rig.View().Paused);
  EXPECT_EQ(rig.View().Toast, "PAUSED");
  EXPECT_EQ(rig.Board().Frames, frames);
  const video::Image held = rig.Picture();
  rig.RunThrough(29);
  EXPECT_EQ(rig.Board().Frames, frames);
  EXPECT_EQ(rig.Picture().Pix, held.Pix);
  for (int t = 22; t <= 29; t++) EXPECT_TRUE(Silent(rig.Sound(t))) << "tick " << t;

  rig.RunThrough(30);
  EXPECT_EQ(rig.Board().Frames, frames + 1) << "K: one frame";
  rig.RunThrough(33);
  EXPECT_EQ(rig.Board().Frames, frames + 1);
  EXPECT_EQ(rig.View().Toast, "MACHINE RESET") << "F3 works while paused";
  EXPECT_EQ(rig.Board().MainCpu.PC, 0);
  rig.RunThrough(34);
  EXPECT_EQ(rig.View().View, Orientation::kPortrait) << "so do the view toggles";
  rig.RunThrough(36);
  EXPECT_TRUE(rig.View().DipOpen) << "and the DIP screen";
  rig.RunThrough(40);
  EXPECT_EQ(rig.Board().Frames, frames + 1);
  rig.RunThrough(41);
  EXPECT_FALSE(rig.View().Paused);
  EXPECT_EQ(rig.View().Toast, "RESUMED");
  EXPECT_EQ(rig.Board().Frames, frames + 2);
}

TEST(FastForward, FourFramesATickAndTheSoundSqueezedIntoOne) {
  Rig rig(Program::kBusy);
  rig.Platform.Input.HoldKey(Key::kBackquote, 20, 39);
  rig.Build();
  rig.RunThrough(19);
  const uint64_t frames = rig.Board().Frames;
  rig.RunThrough(20);
  EXPECT_EQ(rig.View().Toast, "FAST FORWARD");
  rig.RunThrough(39);
  EXPECT_EQ(rig.Board().Frames, frames + 4 * 20);
  EXPECT_LT(rig.Cabinet->QueuedAudio(), 2000u) << "the queue to the player does not grow";
  // The tone plays along four times as fast, so four times as high.
  const double ratio = double(Crossings(rig, 25, 39)) / Crossings(rig, 5, 19);
  EXPECT_NEAR(ratio, 4, 0.5);
  rig.RunThrough(40);
  EXPECT_EQ(rig.Board().Frames, frames + 81);
}

TEST(Rewind, StepsBackOneTickAtATimeAndStaysAtTheOldest) {
  Rig rig(Program::kBusy);
  rig.Platform.Input.HoldKey(Key::kBackspace, 61, 90);
  rig.Platform.Input.HoldKey(Key::kBackspace, 95, 199);
  rig.Build();
  const std::vector<uint8_t> start = rig.Machine();
  std::map<int, std::vector<uint8_t>> machine;
  std::map<int, std::vector<uint8_t>> picture;
  for (int t = 0; t <= 60; t++) {
    rig.RunThrough(t);
    machine[t] = rig.Machine();
    picture[t] = rig.Picture().Pix;
  }
  EXPECT_EQ(rig.View().RewindStates, 62) << "the start and one state a tick";

  // Held from tick 61 to 90, 30 ticks: the machine and picture of tick 30.
  for (int t = 61; t <= 90; t++) {
    rig.RunThrough(t);
    ASSERT_EQ(rig.Machine(), machine[120 - t]) << "tick " << t;
  }
  EXPECT_EQ(picture[30], rig.Picture().Pix);
  EXPECT_EQ(rig.View().RewindStates, 32);
  for (int t = 62; t <= 90; t++) EXPECT_TRUE(Silent(rig.Sound(t))) << "tick " << t;
  rig.RunThrough(91);
  EXPECT_EQ(rig.Machine(), machine[31]) << "let go, play goes on from there";

  // Further back than it keeps: the oldest, the machine as it started.
  rig.RunThrough(199);
  EXPECT_EQ(rig.Machine(), start);
  EXPECT_EQ(rig.View().RewindStates, 1);
  EXPECT_EQ(rig.Board().Frames, 0u);
}

TEST(Rewind, ATickThatReplacesTheMachineTakesNoStepBack) {
  struct Case {
    const char* Name;
    Key Pressed;  // pressed in the last tick of the rewind
    const char* Toast;
  };
  const Case cases[] = {
      {"a state loaded", Key::kF4, "STATE 0 LOADED"},
      {"a reset", Key::kF3, "MACHINE RESET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig(Program::kBusy);
    rig.Platform.Input.HoldKey(Key::kF2, 20);
    rig.Platform.Input.HoldKey(Key::kBackspace, 50, 60);
    rig.Platform.Input.HoldKey(c.Pressed, 60);
    rig.Build();
    rig.RunThrough(19);
    const std::vector<uint8_t> saved = rig.Machine();
    rig.RunThrough(59);
    const std::vector<uint8_t> rewound = rig.Machine();
    const int states = rig.View().RewindStates;
    rig.RunThrough(60);
    EXPECT_EQ(rig.View().Toast, c.Toast);
    EXPECT_NE(rig.Machine(), rewound);
    if (c.Pressed == Key::kF4) {
      EXPECT_EQ(rig.Machine(), saved);
    } else {
      EXPECT_EQ(rig.Board().MainCpu.PC, 0);
    }
    EXPECT_EQ(rig.View().RewindStates, states + 1) << "the new machine goes into the buffer, once";
    rig.RunThrough(61);
    EXPECT_EQ(rig.View().RewindStates, states + 2) << "and play goes on from it";
  }
}

TEST(Recording, PlaysBackTheSamePicturesAndSound) {
  Rig live(Program::kBusy);
  const std::string path = live.Dir.Path("run.rec");
  auto& in = live.Platform.Input;
  in.HoldKey(Key::kDigit5, 3);
  in.HoldKey(Key::kZ, 5, 8);
  in.HoldKey(Key::kF2, 4);  // with the coin pulse running, which F4 brings back
  in.HoldKey(Key::kDigit5, 10);
  in.HoldKey(Key::kF10, 12);  // pause, one frame, resume
  in.HoldKey(Key::kK, 14);
  in.HoldKey(Key::kF10, 16);
  in.HoldKey(Key::kBackquote, 18, 21);
  in.HoldKey(Key::kBackspace, 24, 27);
  in.HoldKey(Key::kF4, 30);
  in.HoldKey(Key::kF3, 33);
  in.HoldKey(Key::kTab, 36);  // the DIP screen: the first switch flipped
  in.HoldKey(Key::kArrowRight, 37);
  in.HoldKey(Key::kEnter, 38);
  in.HoldKey(Key::kTab, 40);
  // A video recording's toasts are said at the end of their ticks, after the
  // frames ran.
  in.HoldKey(Key::kF9, 1);
  in.HoldKey(Key::kF9, 7);
  in.HoldKey(Key::kF1, 42);  // the options screen: the machine stands still
  in.HoldKey(Key::kEscape, 44);
  constexpr int kLast = 46;
  live.Build(CabinetOptions{.RecordPath = path, .VideosDir = live.Dir.Path("videos")});
  const uint8_t banks = live.Board().Dsw1;
  std::vector<std::vector<uint8_t>> pictures, sounds, states;
  std::vector<std::pair<std::string, int>> toasts;
  for (int t = 0; t <= kLast; t++) {
    live.RunThrough(t);
    pictures.push_back(live.Picture().Pix);
    sounds.push_back(live.Sound(t));
    toasts.emplace_back(live.View().Toast, live.View().ToastTicks);
    states.push_back(live.State());
  }
  ASSERT_NE(toasts[1].first, "") << "F9 said something";
  ASSERT_NE(live.Board().Dsw1, banks) << "the switch was flipped";
  const std::vector<uint8_t> end = live.Machine();
  live.Cabinet->Close();

  Rig replay(Program::kBusy);
  replay.Platform.Input.HoldKey(Key::kF3, 33);  // the controls change nothing now
  replay.Platform.Input.HoldKey(Key::kZ, 0, 20);
  replay.Build(CabinetOptions{.ReplayPath = path});
  for (int t = 0; t <= kLast; t++) {
    replay.RunThrough(t);
    // While a screen was open the player saw it, not the game.
    if ((t < 36 || t > 39) && (t < 42 || t > 44)) {
      EXPECT_EQ(replay.Picture().Pix, pictures[t]) << "tick " << t;
    }
    EXPECT_EQ(replay.Sound(t), sounds[t]) << "tick " << t;
    EXPECT_EQ(std::make_pair(std::string(replay.View().Toast), replay.View().ToastTicks), toasts[t]) << "tick " << t;
    // The whole state, the coin pulse and the statistics too, as a save
    // state would hold it.
    EXPECT_EQ(replay.State(), states[t]) << "tick " << t;
  }
  EXPECT_EQ(replay.Machine(), end);
  auto after = replay.Tick();
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, Step::kTerminate) << "the recording has ended";
}

// The recording reaches its file a second at a time while the game runs, so
// that one cut off by a crash or a kill plays back up to its last whole chunk.
TEST(Recording, IsWrittenAsPlayGoesAndACutFilePlaysUpToItsLastChunk) {
  Rig live(Program::kBusy);
  const std::string path = live.Dir.Path("run.rec");
  live.Platform.Input.HoldKey(Key::kDigit5, 3);
  live.Platform.Input.HoldKey(Key::kZ, 5, 100);
  live.Build(CabinetOptions{.RecordPath = path});
  std::vector<std::vector<uint8_t>> pictures;
  for (int t = 0; t < 2 * session::kChunkTicks + 10; t++) {
    live.RunThrough(t);
    pictures.push_back(live.Picture().Pix);
  }
  // No Close: as after a crash, the file holds what went out by now.
  const std::vector<uint8_t> file = testsupport::ReadFile(path);

  struct Case {
    const char* Name;
    size_t Cut;  // bytes kept
    int Ticks;   // ticks it plays
  };
  const Case cases[] = {
      {"as it stands", file.size(), 2 * session::kChunkTicks},
      {"cut within its last chunk", file.size() - 1, session::kChunkTicks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig replay(Program::kBusy);
    const std::string cut = replay.Dir.Path("cut.rec");
    WriteBytes(cut, std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.Cut)));
    replay.Build(CabinetOptions{.ReplayPath = cut});
    replay.RunThrough(c.Ticks - 1);
    EXPECT_EQ(replay.Picture().Pix, pictures[c.Ticks - 1]);
    auto after = replay.Tick();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, Step::kTerminate);
  }

  // Finished, the file has every tick.
  ASSERT_TRUE(live.Cabinet->SaveRecording().has_value());
  auto whole = session::Replay::Read(path, live.Cabinet->RomSet());
  ASSERT_TRUE(whole.has_value()) << whole.error().Message;
  EXPECT_EQ(whole->Ticks(), 2u * session::kChunkTicks + 10);
  EXPECT_EQ(whole->CutBytes(), 0u);
}

}  // namespace
}  // namespace cabinet::testing
