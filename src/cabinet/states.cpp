// The machine's own controls, turned into calls on the session: save states
// and their slots, pause and frame advance, fast-forward and rewind, and
// run-ahead.

#include <string>
#include <system_error>

#include "cabinet/cabinet.h"
#include "common/checksum.h"
#include "common/utf8_path.h"
#include "files/log.h"
#include "files/versioned_file.h"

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
  const bool live = !session_->Replaying();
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
  const bool live = controls && !session_->Replaying();
  // A tick that has already replaced the machine (a state loaded, a reset)
  // takes no step back: the step would put the buffer's newest state back
  // over the new machine. It stands as it was made.
  if (live && session_->CanStepBack() && actions_.Held(Action::kRewind)) return session_->Changed() ? 0 : kRewindStep;
  if (paused_) return controls && actions_.Pressed(Action::kFrameAdvance) ? 1 : 0;
  if (live && actions_.Held(Action::kFastForward)) return session::kFastForwardFrames;
  return 1;
}

void Cabinet::RunAhead() {
  aheadPicture_ = false;
  // The DIP and options screens cover the board's picture.
  if (dip_->IsOpen() || options_->IsOpen()) return;
  aheadPicture_ = session_->RunAhead(*this);
}

void Cabinet::Paint(const board::Board& board) { RenderBoard(board); }

void Cabinet::CycleRunAhead() {
  const int frames = (session_->AheadFrames() + 1) % (kMaxRunAhead + 1);
  session_->SetAheadFrames(frames);
  storedAheadFrames_ = frames;
  Say("RUN-AHEAD " + std::to_string(frames));
  SaveSettings();
}

std::string Cabinet::SlotPath(int slot) const {
  if (statesDir_.empty()) return {};
  const std::string name = common::Hex64(session_->RomSet()) + "-" + SlotText(slot) + ".state";
  return common::Utf8String(common::Utf8Path(statesDir_) / name);
}

std::expected<void, common::Error> Cabinet::SaveState(const std::string& path) { return session_->Save(path); }

std::expected<void, common::Error> Cabinet::LoadState(const std::string& path) { return session_->Load(path, -1); }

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
    loaded = session_->Load(path, slot_);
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

std::expected<void, common::Error> Cabinet::SaveRecording() { return session_->FinishRecording(); }

}  // namespace cabinet
