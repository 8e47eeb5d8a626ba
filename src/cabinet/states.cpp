// The machine's own controls: save states and their slots, pause and frame
// advance, fast-forward and rewind, and the input recordings.

#include <string>
#include <system_error>

#include "cabinet/cabinet.h"
#include "common/checksum.h"
#include "common/utf8_path.h"
#include "files/log.h"

namespace cabinet {

using controls::Action;

namespace {

// What the rewind key asks of a tick, in place of a number of frames.
constexpr int kRewindStep = -1;

std::string SlotText(int slot) { return std::to_string(slot); }

}  // namespace

void Cabinet::UpdateStateKeys() {
  // A recording being played back may be saved, paused and stepped, but
  // nothing else may change its machine.
  const bool live = !replay_;
  if (actions_.Pressed(Action::kSlotDown) || actions_.Pressed(Action::kSlotUp)) {
    slot_ = (slot_ + (actions_.Pressed(Action::kSlotUp) ? 1 : kStateSlots - 1)) % kStateSlots;
    Say("STATE SLOT " + SlotText(slot_));
  }
  if (actions_.Pressed(Action::kSaveState)) SaveSlot();
  if (live && actions_.Pressed(Action::kLoadState)) LoadSlot();
  if (actions_.Pressed(Action::kPause)) {
    paused_ = !paused_;
    Say(paused_ ? "PAUSED" : "RESUMED");
  }
  if (live && !paused_ && actions_.Pressed(Action::kFastForward)) Say("FAST FORWARD");
}

int Cabinet::PlanTick(bool controls) {
  const bool live = controls && !replay_;
  // A tick that has already replaced the machine (a state loaded, a reset)
  // takes no step back: the step would put the buffer's newest state back
  // over the new machine. It stands as it was made.
  if (live && rewind_ && actions_.Held(Action::kRewind)) return machineChanged_ ? 0 : kRewindStep;
  if (paused_) return controls && actions_.Pressed(Action::kFrameAdvance) ? 1 : 0;
  if (live && actions_.Held(Action::kFastForward)) return kFastForwardFrames;
  return 1;
}

void Cabinet::RewindStep() {
  // Only the machine goes back; the sound stays silent meanwhile.
  if (const CabinetState* previous = rewind_->StepBack()) {
    ApplyState(*previous, stats::Restoring::kGameAndLifetime);
  }
  if (recorder_) recorder_->Rewind();
}

bool Cabinet::ReplayTick() {
  RecordedEvent event;
  while (replay_->Next(event)) {
    switch (event.Kind) {
      case RecordedKind::kFrames:
        RunFrames(event.Frames, event.Input);
        return true;
      case RecordedKind::kRewind:
        if (rewind_) RewindStep();
        return true;
      default:
        ReplayEvent(event);
        break;
    }
  }
  return false;
}

void Cabinet::ReplayTickEnd() {
  RecordedEvent event;
  while (replay_->NextAtTickEnd(event)) Say(event.Text);
}

void Cabinet::EndRecordedTick() {
  if (!recorder_) return;
  if (auto written = recorder_->EndTick(); !written) {
    // The file keeps the chunks written before, and plays up to there.
    recorder_.reset();
    files::Log("the input recording stopped: " + written.error().Message);
    Say("INPUT RECORDING FAILED");
  }
}

void Cabinet::ReplayEvent(const RecordedEvent& event) {
  switch (event.Kind) {
    case RecordedKind::kBank:
      WriteBank(event.Bank, event.Value);
      break;
    case RecordedKind::kReset:
      // As the DIP screen's reset does it; its toast is in the recording.
      ResetMachine();
      dip_->Snapshot();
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

void Cabinet::CaptureState(CabinetState& state) const {
  board_->Capture(state.Machine);
  state.Statistics = tracker_->Capture();
  state.CoinTicks = coinTicks_;
}

void Cabinet::ApplyState(const CabinetState& state, stats::Restoring what) {
  shown_ = nullptr;
  board_->Restore(state.Machine);
  tracker_->Restore(state.Statistics, what);
  coinTicks_ = state.CoinTicks;
}

void Cabinet::LoadedState(const CabinetState& state, int slot) {
  // The lifetime counters go on from where they are: what a loaded game
  // plays from here is played again.
  ApplyState(state, stats::Restoring::kGame);
  dip_->Snapshot();
  machineChanged_ = true;
  if (recorder_) recorder_->Load(slot, state);
}

std::string Cabinet::SlotPath(int slot) const {
  if (statesDir_.empty()) return {};
  const std::string name = common::Hex64(romSet_) + "-" + SlotText(slot) + ".state";
  return common::Utf8String(common::Utf8Path(statesDir_) / name);
}

std::expected<void, common::Error> Cabinet::SaveState(const std::string& path) {
  CabinetState state;
  CaptureState(state);
  return WriteBinaryFile(path, StateFile(state, romSet_));
}

std::expected<void, common::Error> Cabinet::LoadState(const std::string& path) { return LoadStateFile(path, -1); }

std::expected<void, common::Error> Cabinet::LoadStateFile(const std::string& path, int slot) {
  auto bytes = ReadBinaryFile(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  CabinetState state;
  if (auto read = ReadStateFile(*bytes, romSet_, state); !read) {
    read.error().Message = path + ": " + read.error().Message;
    return read;
  }
  LoadedState(state, slot);
  return {};
}

void Cabinet::SaveSlot() {
  const std::string path = SlotPath(slot_);
  std::expected<void, common::Error> saved;
  if (path.empty()) {
    saved = std::unexpected(common::Error{.Message = "no configuration folder for save states"});
  } else {
    saved = SaveState(path);
  }
  if (saved) {
    Say("STATE " + SlotText(slot_) + " SAVED");
    return;
  }
  files::Log("cannot save state " + SlotText(slot_) + ": " + saved.error().Message);
  Say("STATE " + SlotText(slot_) + " NOT SAVED");
}

void Cabinet::LoadSlot() {
  const std::string path = SlotPath(slot_);
  const std::string state = "STATE " + SlotText(slot_);
  std::expected<void, common::Error> loaded;
  if (path.empty()) {
    loaded = std::unexpected(common::Error{.Message = "no configuration folder for save states",
                                           .Code = std::make_error_code(std::errc::io_error)});
  } else {
    loaded = LoadStateFile(path, slot_);
  }
  if (loaded) {
    Say(state + " LOADED");
    return;
  }
  const std::error_code code = loaded.error().Code;
  if (code == std::errc::no_such_file_or_directory) {
    Say("NO STATE IN SLOT " + SlotText(slot_));
    return;
  }
  files::Log("cannot load state " + SlotText(slot_) + ": " + loaded.error().Message);
  if (code == files::ProblemCode(files::FileProblem::kOtherRomSet)) {
    Say(state + " IS FOR ANOTHER ROM SET");
  } else if (code == files::ProblemCode(files::FileProblem::kNewer)) {
    Say(state + " IS FROM A NEWER VERSION");
  } else if (code.category() == files::ProblemCategory()) {
    Say(state + " IS DAMAGED");
  } else {
    Say(state + " CANNOT BE READ");
  }
}

std::expected<void, common::Error> Cabinet::SaveRecording() {
  if (!recorder_) return {};
  auto finished = recorder_->Finish();
  recorder_.reset();  // complete: nothing more goes into it
  return finished;
}

}  // namespace cabinet
