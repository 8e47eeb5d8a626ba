// The running machine and its history, driven through the session's own
// methods without a program around it: the rewind buffer and stepping back,
// input recordings made and played back through the session's replay loop,
// the recordings it refuses, and the files of format version 1.

#include "session/session.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/roms.h"
#include "common/bytes.h"
#include "files/chunked_file.h"
#include "files/versioned_file.h"
#include "session/recording.h"
#include "session/rewind.h"
#include "session/state.h"
#include "session/state_file.h"
#include "support/files.h"
#include "support/romset.h"

namespace session {
namespace {

using cabinet::testing::Program;
using testsupport::ReadFile;

constexpr std::array<uint8_t, 3> kReleased{0xFF, 0xFF, 0xFF};

// A session over the tests' ROM set, with what it tells its host noted.
struct Rig final : Host {
  testsupport::TempDir Dir;
  std::string Zip = Dir.Path("roms.zip");
  std::unique_ptr<assets::Roms> Roms;
  std::unique_ptr<session::Session> Session;
  std::vector<std::string> Toasts;
  int Replacements = 0;

  explicit Rig(Program program = Program::kBusy) {
    EXPECT_EQ(cabinet::testing::WriteROMSet(Zip, program), "");
    auto loaded = assets::Load({Zip});
    EXPECT_TRUE(loaded.has_value());
    if (loaded) Roms = std::make_unique<assets::Roms>(std::move(*loaded));
  }

  uint64_t RomSet() const { return assets::Identity(*Roms); }

  std::expected<void, common::Error> Create(SessionOptions options = {}) {
    options.RomSet = RomSet();
    auto created = Session::Create(*Roms, std::move(options), *this);
    if (!created) return std::unexpected(created.error());
    Session = std::move(*created);
    return {};
  }
  void Build(SessionOptions options = {}) {
    auto built = Create(std::move(options));
    ASSERT_TRUE(built.has_value()) << built.error().Message;
  }

  // The end of a tick, as the program ends it.
  void End() {
    Session->EndTick();
    auto written = Session->EndRecordedTick();
    ASSERT_TRUE(written.has_value()) << written.error().Message;
  }
  // One tick of frames with these input bytes.
  void Tick(int frames = 1, const std::array<uint8_t, 3>& input = kReleased) {
    Session->RunFrames(frames, input);
    End();
  }

  // The whole state, as a save state's data holds it.
  std::vector<uint8_t> State() const {
    SessionState state;
    Session->TakeSnapshot(state);
    std::vector<uint8_t> bytes;
    common::ByteWriter out(bytes);
    EncodeState(state, out);
    return bytes;
  }

  void Show(std::string_view text) override { Toasts.emplace_back(text); }
  void Replaced() override { Replacements++; }
};

TEST(Rewind, TheBufferGivesUpItsOldestWhenFull) {
  RewindBuffer buffer(3);
  EXPECT_EQ(buffer.StepBack(), nullptr) << "empty";
  for (uint64_t n = 1; n <= 5; n++) buffer.Push().Machine.State.Frames = n;
  EXPECT_EQ(buffer.Size(), 3u);
  EXPECT_EQ(buffer.StepBack()->Machine.State.Frames, 4u);
  buffer.Push().Machine.State.Frames = 6;
  EXPECT_EQ(buffer.StepBack()->Machine.State.Frames, 4u);
  EXPECT_EQ(buffer.StepBack()->Machine.State.Frames, 3u);
  EXPECT_EQ(buffer.StepBack(), nullptr) << "the oldest stays";
  EXPECT_EQ(buffer.Size(), 1u);
  EXPECT_EQ(buffer.Bytes(), 3 * sizeof(SessionState));
}

// Only a tick that changed the machine goes into the buffer, and stepping
// back hands out the ticks before in turn, down to the start.
TEST(Rewind, StepsBackThroughTheTicksThatChangedTheMachine) {
  Rig run;
  run.Build();
  std::vector<std::vector<uint8_t>> states = {run.State()};
  for (int t = 0; t < 5; t++) {
    run.Tick(t == 2 ? 0 : 1);  // tick 2 stands still
    if (t != 2) states.push_back(run.State());
  }
  EXPECT_EQ(run.Session->RewindStates(), states.size());
  for (size_t back = states.size() - 1; back-- > 0;) {
    run.Session->StepBack();
    run.End();
    EXPECT_EQ(run.State(), states[back]) << back;
  }
  run.Session->StepBack();
  run.End();
  EXPECT_EQ(run.State(), states[0]) << "the oldest stays";
  EXPECT_EQ(run.Session->RewindStates(), 1u);
}

// A recording made through every method that changes the machine plays
// back, through the session's replay loop, the same states tick by tick and
// the same toasts at the same points, the ones said at a tick's end too.
TEST(Recording, PlaysBackTheSameStatesAndToasts) {
  Rig live;
  const std::string recording = live.Dir.Path("run.rec");
  const std::string saved = live.Dir.Path("saved.state");
  live.Build(SessionOptions{.RecordPath = recording});
  std::vector<std::vector<uint8_t>> states;
  std::vector<size_t> toastsAt;  // toasts said by the end of each tick
  auto ended = [&] {
    states.push_back(live.State());
    toastsAt.push_back(live.Toasts.size());
  };
  const std::function<void()> ticks[] = {
      [&] { live.Tick(); },
      [&] {
        live.Session->Coin();
        live.Session->Say("COIN");
        live.Tick(1, {0x7F, 0xFF, 0xFF});
      },
      [&] {
        ASSERT_TRUE(live.Session->Save(saved).has_value());
        live.Tick(kFastForwardFrames, {0x7F, 0xFE, 0xFF});
      },
      [&] { live.Tick(0); },  // paused
      [&] {
        live.Session->RunFrames(1, {0xF7, 0xFF, 0xFF});
        live.Session->Say("SAID AT THE END");
        live.End();
      },
      [&] {
        live.Session->StepBack();
        live.End();
      },
      [&] {
        live.Session->WriteBank(0, 0x03);
        live.Session->Reset();
        live.Tick();
      },
      [&] {
        ASSERT_TRUE(live.Session->Load(saved, 4).has_value());
        live.Tick(0);
      },
      [&] { live.Tick(); },
  };
  for (const auto& tick : ticks) {
    tick();
    ended();
  }
  ASSERT_TRUE(live.Session->FinishRecording().has_value());
  ASSERT_EQ(live.Toasts, (std::vector<std::string>{"COIN", "SAID AT THE END"}));

  Rig replay;
  replay.Build(SessionOptions{.ReplayPath = recording, .Rewind = false});
  ASSERT_TRUE(replay.Session->Replaying());
  for (size_t t = 0; t < states.size(); t++) {
    ASSERT_TRUE(replay.Session->PlayTick()) << "tick " << t;
    replay.End();
    EXPECT_EQ(replay.State(), states[t]) << "tick " << t;
    EXPECT_EQ(replay.Toasts.size(), toastsAt[t]) << "tick " << t;
  }
  EXPECT_EQ(replay.Toasts, live.Toasts);
  EXPECT_EQ(replay.Replacements, 2) << "the reset and the state loaded";
  EXPECT_FALSE(replay.Session->PlayTick()) << "the recording has ended";
}

TEST(Recording, ADamagedOrForeignRecordingIsRefused) {
  Rig other(Program::kIdle);
  other.Build(SessionOptions{.RecordPath = other.Dir.Path("other.rec")});
  for (int t = 0; t < 3; t++) other.Tick();
  ASSERT_TRUE(other.Session->FinishRecording().has_value());

  Rig run;
  const std::string good = run.Dir.Path("good.rec");
  run.Build(SessionOptions{.RecordPath = good});
  for (int t = 0; t < 3; t++) run.Tick();
  ASSERT_TRUE(run.Session->FinishRecording().has_value());
  ASSERT_TRUE(run.Session->Save(run.Dir.Path("a.state")).has_value());
  const uint64_t romSet = run.RomSet();
  const std::vector<uint8_t> file = ReadFile(good);
  // The records of the file, changed, as one chunk of version 2 or as the
  // data of version 1.
  auto records = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
    auto chunked = files::UnwrapChunks(kRecordingFormat, file, romSet);
    std::vector<uint8_t> data;
    for (const auto chunk : chunked->Chunks) data.insert(data.end(), chunk.begin(), chunk.end());
    change(data);
    return data;
  };
  auto withData = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
    const std::string path = run.Dir.Path("changed.rec");
    auto writer = files::ChunkedWriter::Create(path, kRecordingFormat, romSet);
    EXPECT_TRUE(writer.has_value() && (*writer)->Write(records(change)) && (*writer)->Finish());
    return ReadFile(path);
  };
  auto asVersion1 = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
    return files::WrapFile(kRecordingFormatV1, romSet, records(change));
  };
  const std::vector<uint8_t> toastAtTickEnd = {0x05, 1, 'A'};

  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Says;
  };
  const Case cases[] = {
      {"another ROM set", ReadFile(other.Dir.Path("other.rec")), "made on another ROM set"},
      {"cut within its start", std::vector<uint8_t>(file.begin(), file.begin() + 30), "cut short"},
      {"a changed byte",
       [&] {
         auto f = file;
         f[40] ^= 1;
         return f;
       }(),
       "the checksum of its chunk 1 does not match"},
      {"a state file", ReadFile(run.Dir.Path("a.state")), "not a Raidline recording file"},
      {"an unknown record", withData([](auto& d) { d.push_back(0x7F); }), "an unknown record 127"},
      {"a tick of five frames", withData([](auto& d) { d.push_back(0x15); }), "an unknown record 21"},
      {"a tick without its input", withData([](auto& d) { d.push_back(0x11); }), "a tick record is cut short"},
      {"switch bank 2", withData([](auto& d) {
         d.insert(d.end(), {0x01, 2, 0});
       }),
       "names bank 2"},
      {"a start state cut short", withData([](auto& d) { d[0] -= 1; }), "damaged: its start"},
      {"a toast of a tick's end before any tick", withData([&](auto& d) {
         const size_t start = 4 + d[0] + (d[1] << 8) + (d[2] << 16);
         d.insert(d.begin() + static_cast<std::ptrdiff_t>(start), toastAtTickEnd.begin(), toastAtTickEnd.end());
       }),
       "a toast of a tick's end follows no tick"},
      {"version 1 with a toast of a tick's end",
       asVersion1([&](auto& d) { d.insert(d.end(), toastAtTickEnd.begin(), toastAtTickEnd.end()); }),
       "an unknown record 5"},
      {"version 1 with a coin", asVersion1([](auto& d) { d.push_back(0x06); }), "an unknown record 6"},
      {"version 1 cut short",
       [&] {
         auto f = asVersion1([](auto&) {});
         f.pop_back();
         return f;
       }(),
       "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = run.Dir.Path("bad.rec");
    testsupport::WriteFile(path, c.Bytes);
    Rig refused;
    auto built = refused.Create(SessionOptions{.ReplayPath = path});
    ASSERT_FALSE(built.has_value());
    EXPECT_NE(built.error().Message.find(c.Says), std::string::npos) << built.error().Message;
  }
}

TEST(Recording, AFileThatCannotBeWrittenIsRefusedAtTheStart) {
  Rig run;
  testsupport::WriteFile(run.Dir.Path("plain"), {1});
  const std::string path = run.Dir.Path("plain/run.rec");
  auto built = run.Create(SessionOptions{.RecordPath = path});
  ASSERT_FALSE(built.has_value());
  EXPECT_TRUE(built.error().Message.starts_with("cannot write the input recording: create " + path + ": "))
      << built.error().Message;
}

// Files of format version 1, kept as they were first written: the tests' ROM
// set with its busy programs, a recording of 120 ticks (a coin, a pause with
// a frame advance, fast-forward, rewind, a reset, a save and a load) and the
// state after its last tick. Later programs must still read them.
TEST(FileFormats, VersionOneFilesStillLoad) {
  const std::string data = RAIDLINE_SESSION_DATA;
  Rig run;
  run.Build();
  auto loaded = run.Session->Load(data + "/state-v1.state", -1);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().Message;
  EXPECT_EQ(run.Session->Board().Frames, 97u);
  // Written again by this program, which writes version 1, it is the same file.
  ASSERT_TRUE(run.Session->Save(run.Dir.Path("again.state")).has_value());
  EXPECT_EQ(ReadFile(run.Dir.Path("again.state")), ReadFile(data + "/state-v1.state"));

  Rig replay;
  replay.Build(SessionOptions{.ReplayPath = data + "/recording-v1.rec"});
  int ticks = 0;
  while (replay.Session->PlayTick()) {
    replay.End();
    ticks++;
  }
  EXPECT_EQ(ticks, 120);
  ASSERT_TRUE(replay.Session->Save(replay.Dir.Path("end.state")).has_value());
  EXPECT_EQ(ReadFile(replay.Dir.Path("end.state")), ReadFile(data + "/state-v1.state"))
      << "the recording ends where the state was saved";
}

}  // namespace
}  // namespace session

namespace session {
namespace {

// Stops the board every `period` instructions of the main CPU while armed.
class Stopper final : public Debugger {
 public:
  bool Armed = true;
  int Period = 5000;
  bool Held = false;

  bool Before(board::Side side, const z80::CPU&) override {
    if (!Armed || side != board::Side::kMain || ++count_ % Period != 0) return false;
    Held = true;
    return true;
  }
  bool After(board::Side, const z80::CPU&) override { return false; }
  bool LineEnd(int) override { return false; }
  void Attach(board::Board&) override {}
  void Detach() override {}
  bool Checks() const override { return Armed; }
  bool Holding() const override { return Held; }

 private:
  int count_ = 0;
};

// Ticks the debugger stops within a frame run none of it to its end: no
// sound, no rewind state, no recorded frame, until a tick lets the frame
// end; the machine and its sound then are those of an unbroken run, and a
// recording made meanwhile plays back to the same machine.
TEST(Debugger, FramesStoppedWithinEndAsUnbrokenOnes) {
  Rig whole, stopped;
  whole.Build();
  SessionOptions options;
  options.RecordPath = stopped.Dir.Path("run.rec");
  stopped.Build(options);
  Stopper stopper;
  stopped.Session->SetDebugger(&stopper);

  std::vector<float> wholeSound, stoppedSound;
  int heldTicks = 0;
  for (int frame = 0; frame < 30; frame++) {
    // Asked for two frames a tick (fast forward), the debugger runs one.
    for (int i = 0; i < 2; i++) {
      whole.Tick();
      wholeSound.insert(wholeSound.end(), whole.Session->Sound().begin(), whole.Session->Sound().end());
    }
    for (int ran = 0; ran < 2;) {
      const size_t rewindStates = stopped.Session->RewindStates();
      stopped.Session->RunFrames(2, kReleased);
      const bool ended = stopped.Session->RanFrames();
      if (!ended) {
        auto saved = stopped.Session->Save(stopped.Dir.Path("mid.state"));
        ASSERT_FALSE(saved.has_value()) << "within a frame";
        EXPECT_EQ(saved.error().Message,
                  "the debugger holds the machine within a frame: a state is saved between frames");
      }
      if (ended) {
        stoppedSound.insert(stoppedSound.end(), stopped.Session->Sound().begin(), stopped.Session->Sound().end());
        ran++;
      } else {
        heldTicks++;
        EXPECT_FALSE(stopped.Session->BetweenFrames());
      }
      stopped.End();
      EXPECT_EQ(stopped.Session->RewindStates(), rewindStates + (ended ? 1 : 0));
      stopper.Held = false;
    }
    ASSERT_EQ(whole.State(), stopped.State()) << "frame " << frame;
  }
  EXPECT_GT(heldTicks, 30);
  EXPECT_EQ(wholeSound, stoppedSound);

  ASSERT_TRUE(stopped.Session->FinishRecording().has_value());
  Rig replay;
  SessionOptions play;
  play.ReplayPath = options.RecordPath;
  replay.Build(play);
  while (replay.Session->PlayTick()) replay.End();
  EXPECT_EQ(replay.State(), stopped.State());
}

// Writes from the debugger reach RAM only, and are refused while a
// recording is made, which could not replay them.
TEST(Debugger, WritesReachRamAndAreRefusedWhileRecording) {
  Rig run;
  run.Build();
  const uint8_t bytes[] = {0x12, 0x34};
  ASSERT_TRUE(run.Session->Poke(board::Side::kMain, 0x4800, bytes).has_value());
  EXPECT_EQ(run.Session->Board().VideoRam[0], 0x12);
  EXPECT_EQ(run.Session->Board().VideoRam[1], 0x34);
  ASSERT_TRUE(run.Session->Poke(board::Side::kSound, 0x8000, bytes).has_value());
  EXPECT_EQ(run.Session->Board().Sound.Ram[0], 0x12);
  auto rom = run.Session->Poke(board::Side::kMain, 0x3FFF, bytes);
  ASSERT_FALSE(rom.has_value());
  EXPECT_EQ(rom.error().Message, "$3FFF is not RAM");
  z80::CpuState cpu = run.Session->Board().MainCpu;
  cpu.A = 0x3F;
  ASSERT_TRUE(run.Session->WriteCpu(board::Side::kMain, cpu).has_value());
  EXPECT_EQ(run.Session->Board().MainCpu.A, 0x3F);

  Rig recorded;
  SessionOptions options;
  options.RecordPath = recorded.Dir.Path("run.rec");
  recorded.Build(options);
  const auto before = recorded.State();
  auto poke = recorded.Session->Poke(board::Side::kMain, 0x4000, bytes);
  auto write = recorded.Session->WriteCpu(board::Side::kMain, cpu);
  ASSERT_FALSE(poke.has_value());
  ASSERT_FALSE(write.has_value());
  EXPECT_EQ(poke.error().Message, "an input recording is being made, which could not replay the write");
  EXPECT_EQ(recorded.State(), before);
}

}  // namespace
}  // namespace session
