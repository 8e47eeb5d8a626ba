#include "session/session.h"

#include <utility>

#include "board/snapshot.h"
#include "board/wiring.h"
#include "files/binary_file.h"
#include "files/log.h"
#include "session/recording.h"
#include "session/rewind.h"
#include "session/state.h"
#include "session/state_file.h"

namespace session {

namespace {

// One board frame stands for 0.0165 s of machine time but runs once per 1/60 s
// tick; at this rate the mixer makes one tick's worth of samples per frame.
constexpr double kBoardFramesPerSecond = 60.60606060606061;

// A frame's sound is about 800 stereo frames; room for a few ticks of
// fast-forward keeps the hand-off from ever growing the buffer.
constexpr size_t kSoundReserve = 16384;

}  // namespace

Session::Session(const assets::Roms& roms, const SessionOptions& options, Host& host)
    : host_(&host),
      romSet_(options.RomSet),
      board_(std::make_unique<board::Board>(roms)),
      tracker_(std::make_unique<stats::Tracker>()),
      ahead_(std::make_unique<board::Snapshot>()) {
  board_->SetRate(static_cast<int>(kBoardFramesPerSecond * options.SampleRate / 60));
  if (!options.StatsPath.empty()) tracker_->Load(options.StatsPath);
  tracker_->Attach(*board_);
  board_->Dsw1 = options.Dsw1;
  board_->Dsw2 = options.Dsw2;
  samples_.reserve(kSoundReserve);
  ahead_->Samples.reserve(kSoundReserve);
}

Session::~Session() {
  if (debugger_ != nullptr) debugger_->Detach();
}

std::expected<std::unique_ptr<Session>, common::Error> Session::Create(const assets::Roms& roms, SessionOptions options,
                                                                       Host& host) {
  std::unique_ptr<Session> session(new Session(roms, options, host));
  if (auto begun = session->BeginRecordings(options); !begun) return std::unexpected(std::move(begun.error()));
  return session;
}

std::expected<void, common::Error> Session::BeginRecordings(const SessionOptions& options) {
  if (!options.ReplayPath.empty()) {
    auto replay = Replay::Read(options.ReplayPath, romSet_);
    if (!replay) return std::unexpected(std::move(replay.error()));
    replay_ = std::make_unique<Replay>(std::move(*replay));
    if (replay_->CutBytes() > 0) {
      files::Log(options.ReplayPath + " was cut off as it was written: it plays up to its last whole chunk (" +
                 std::to_string(replay_->Ticks()) + " ticks; " + std::to_string(replay_->CutBytes()) +
                 " bytes left out)");
    }
    // The lifetime counters too, so that the panels show what they showed.
    ApplyState(replay_->Start(), stats::Restoring::kGameAndLifetime);
  }
  if (options.Rewind || replay_) {
    rewind_ = std::make_unique<RewindBuffer>(kRewindTicks);
    TakeSnapshot(rewind_->Push());
  }
  if (!options.RecordPath.empty()) {
    SessionState start;
    TakeSnapshot(start);
    auto recorder = Recorder::Create(options.RecordPath, romSet_, start);
    if (!recorder) return std::unexpected(std::move(recorder.error()));
    recorder_ = std::move(*recorder);
  }
  return {};
}

void Session::RunFrames(int frames, const std::array<uint8_t, 3>& inputBytes) {
  // A frame the debugger stopped goes on with the input bytes it began with,
  // alone in its tick, as an unbroken run would have run it.
  const bool resuming = !board_->AtFrameStart();
  std::array<uint8_t, 3> ranWith = inputBytes;
  if (resuming) {
    ranWith = {board_->In0, board_->In1, board_->In2};
  } else if (frames > 0) {
    board_->In0 = inputBytes[0];
    board_->In1 = inputBytes[1];
    board_->In2 = inputBytes[2];
  }
  // While the debugger watches, one frame a tick, so that every tick ends
  // between two frames or stopped within its only one.
  const int wanted = resuming || (debugger_ && debugger_->Checks()) ? std::min(frames, 1) : frames;
  int ran = 0;
  while (ran < wanted && RunFrame()) {
    tracker_->Frame();
    ran++;
  }
  FramesEnded(ran, ranWith);
}

void Session::FramesEnded(int ran, const std::array<uint8_t, 3>& ranWith) {
  // The recording notes the frames that ended, so that it plays them back
  // whole.
  if (recorder_) recorder_->Frames(ran, ranWith);
  // Without a frame the machine stands as it is, its input bytes too.
  if (ran == 0) return;
  changed_ = true;
  // The bytes tell, not the tick's keys, so that a state loaded in the tick
  // (its pulse not yet on the line) and a recording played back count alike.
  if (coinTicks_ > 0 && (ranWith[0] & board::kIn0Coin) == 0) coinTicks_--;

  samples_.clear();
  board_->DrainSamples(samples_);
  if (ran > 1) {
    // Several frames' sound in one tick's time: each group of that many
    // stereo frames becomes their average, so the sound plays along as fast
    // and as much higher, and the queue to the player stays as long.
    const size_t pairs = samples_.size() / 2 / static_cast<size_t>(ran);
    for (size_t p = 0; p < pairs; p++) {
      float left = 0, right = 0;
      for (int f = 0; f < ran; f++) {
        left += samples_[2 * (p * ran + f)];
        right += samples_[2 * (p * ran + f) + 1];
      }
      samples_[2 * p] = left / static_cast<float>(ran);
      samples_[2 * p + 1] = right / static_cast<float>(ran);
    }
    samples_.resize(2 * pairs);
  }
  ranFrames_ = true;
}

void Session::SetDebugger(Debugger* debugger) {
  if (debugger_ != nullptr) debugger_->Detach();
  debugger_ = debugger;
  if (debugger_ != nullptr) debugger_->Attach(*board_);
}

namespace {

// Asks nothing and stops nowhere: what ends a frame a debugger stopped
// once it is gone.
class RunThrough final : public board::Probe {
 public:
  bool Before(board::Side, const z80::CPU&) override { return false; }
  bool After(board::Side, const z80::CPU&) override { return false; }
  bool LineEnd(int) override { return false; }
};

}  // namespace

bool Session::RunFrame() {
  if (board_->AtFrameStart() && (debugger_ == nullptr || !debugger_->Checks())) {
    board_->RunFrame();
    return true;
  }
  if (debugger_ == nullptr) {
    RunThrough through;
    return board_->RunFrameChecked(through);
  }
  if (debugger_->Holding()) return false;
  return board_->RunFrameChecked(*debugger_);
}

std::expected<void, common::Error> Session::Writable() const {
  if (recorder_)
    return std::unexpected(common::Error{"an input recording is being made, which could not replay the write"});
  if (replay_)
    return std::unexpected(common::Error{"an input recording is being played back: it alone changes the machine"});
  return {};
}

std::expected<void, common::Error> Session::Poke(board::Side side, uint16_t address, std::span<const uint8_t> bytes) {
  if (auto writable = Writable(); !writable) return writable;
  z80::MemoryMap map;
  if (side == board::Side::kMain) {
    board_->MainMap.MapMemory(map);
  } else {
    board_->SoundMap.MapMemory(map);
  }
  for (size_t i = 0; i < bytes.size(); i++) {
    const auto at = static_cast<uint16_t>(address + i);
    if (map.Write[at >> z80::MemoryMap::kPageBits] == nullptr) {
      char text[32];
      std::snprintf(text, sizeof text, "$%04X is not RAM", at);
      return std::unexpected(common::Error{text});
    }
  }
  for (size_t i = 0; i < bytes.size(); i++) {
    const auto at = static_cast<uint16_t>(address + i);
    map.Write[at >> z80::MemoryMap::kPageBits][at & 0xFF] = bytes[i];
  }
  changed_ = true;
  return {};
}

std::expected<void, common::Error> Session::WriteCpu(board::Side side, const z80::CpuState& state) {
  if (auto writable = Writable(); !writable) return writable;
  z80::CPU& cpu = side == board::Side::kMain ? board_->MainCpu : board_->Sound.Cpu;
  static_cast<z80::CpuState&>(cpu) = state;
  changed_ = true;
  return {};
}

void Session::StepBack() {
  if (!rewind_) return;
  // Only the machine goes back; the sound stays silent meanwhile.
  if (const SessionState* previous = rewind_->StepBack()) {
    ApplyState(*previous, stats::Restoring::kGameAndLifetime);
  }
  if (recorder_) recorder_->Rewind();
}

bool Session::PlayTick() {
  if (!replay_) return false;
  RecordedEvent event;
  while (replay_->Next(event)) {
    switch (event.Kind) {
      case RecordedKind::kFrames:
        RunFrames(event.Frames, event.Input);
        played_ = true;
        return true;
      case RecordedKind::kRewind:
        StepBack();
        played_ = true;
        return true;
      default:
        PlayEvent(event);
        break;
    }
  }
  return false;
}

void Session::PlayEvent(const RecordedEvent& event) {
  switch (event.Kind) {
    case RecordedKind::kBank:
      WriteBank(event.Bank, event.Value);
      break;
    case RecordedKind::kReset:
      // As the DIP screen's reset does it; its toast is in the recording.
      Reset();
      host_->Replaced();
      break;
    case RecordedKind::kLoad:
      LoadedState(replay_->Loaded(), event.Slot);
      break;
    case RecordedKind::kSay:
    case RecordedKind::kSayAtTickEnd:
      Say(event.Text);
      break;
    case RecordedKind::kCoin:
      coinTicks_ = kCoinTicks;
      break;
    default:
      break;
  }
}

void Session::WriteBank(int bank, uint8_t value) {
  (bank == 0 ? board_->Dsw1 : board_->Dsw2) = value;
  changed_ = true;
  if (recorder_) recorder_->Bank(bank, value);
}

void Session::Reset() {
  board_->Reset();
  changed_ = true;
  if (recorder_) recorder_->Reset();
}

void Session::Coin() {
  coinTicks_ = kCoinTicks;
  if (recorder_) recorder_->Coin();
}

void Session::Say(std::string_view text) {
  if (recorder_) recorder_->Say(text);
  host_->Show(text);
}

void Session::TakeSnapshot(SessionState& state) const {
  board_->TakeSnapshot(state.Machine);
  state.Statistics = tracker_->TakeSnapshot();
  state.CoinTicks = coinTicks_;
}

void Session::ApplyState(const SessionState& state, stats::Restoring what) {
  board_->Restore(state.Machine);
  tracker_->Restore(state.Statistics, what);
  coinTicks_ = state.CoinTicks;
}

void Session::LoadedState(const SessionState& state, int slot) {
  // The lifetime counters go on from where they are: what a loaded game
  // plays from here is played again.
  ApplyState(state, stats::Restoring::kGame);
  host_->Replaced();
  changed_ = true;
  if (recorder_) recorder_->Load(slot, state);
}

std::expected<void, common::Error> Session::Save(const std::string& path) const {
  if (!board_->AtFrameStart()) {
    return std::unexpected(
        common::Error{"the debugger holds the machine within a frame: a state is saved between frames"});
  }
  SessionState state;
  TakeSnapshot(state);
  return files::WriteBinaryFile(path, StateFile(state, romSet_));
}

std::expected<void, common::Error> Session::Load(const std::string& path, int slot) {
  auto bytes = files::ReadBinaryFile(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  SessionState state;
  if (auto read = ReadStateFile(*bytes, romSet_, state); !read) {
    read.error().Message = path + ": " + read.error().Message;
    return read;
  }
  LoadedState(state, slot);
  return {};
}

void Session::Restore(const SessionState& state) {
  ApplyState(state, stats::Restoring::kGameAndLifetime);
  changed_ = true;
  if (recorder_) recorder_->Load(-1, state);
}

Session::Memories Session::Memory() {
  return {.Rom = board_->Rom.Main, .Ram = board_->Ram, .VideoRam = board_->VideoRam, .ObjectRam = board_->ObjectRam};
}

void Session::EndTick() {
  // The rewind buffer takes the machine between two frames only: a tick the
  // debugger stopped within a frame leaves it to the tick that ends it.
  if (board_->AtFrameStart()) {
    if (changed_ && rewind_) TakeSnapshot(rewind_->Push());
    changed_ = false;
  }
  ranFrames_ = false;
  ticks_++;
  if (!played_) return;
  // What was said at the end of the tick played back, where it was said.
  played_ = false;
  RecordedEvent event;
  while (replay_->NextAtTickEnd(event)) Say(event.Text);
}

std::expected<void, common::Error> Session::EndRecordedTick() {
  if (!recorder_) return {};
  auto written = recorder_->EndTick();
  // The file keeps the chunks written before, and plays up to there.
  if (!written) recorder_.reset();
  return written;
}

std::expected<void, common::Error> Session::FinishRecording() {
  if (!recorder_) return {};
  auto finished = recorder_->Finish();
  recorder_.reset();  // complete: nothing more goes into it
  return finished;
}

size_t Session::RewindStates() const { return rewind_ ? rewind_->Size() : 0; }

size_t Session::RewindBytes() const { return rewind_ ? rewind_->Bytes() : 0; }

}  // namespace session
