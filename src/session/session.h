#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "common/error.h"
#include "session/ticks.h"
#include "stats/tracker.h"

namespace board {
struct Snapshot;
}

namespace session {

struct SessionState;
struct RecordedEvent;
class Recorder;
class Replay;
class RewindBuffer;

// What the session tells the program around it.
class Host {
 public:
  // A toast said, live or played back from a recording: the program shows it.
  virtual void Show(std::string_view text) = 0;
  // The machine was replaced whole (a state loaded, a reset played back):
  // its switch banks are now the ones it started with.
  virtual void Replaced() = 0;

 protected:
  ~Host() = default;
};

// A debugger watching the machine: while it checks (breakpoints, watchpoints,
// a trace or a step are set), frames run instruction by instruction under it
// (board::Board::RunFrameChecked), one a tick; while it holds the machine,
// no frame runs, and a frame it stopped goes on at the next tick it lets go.
class Debugger : public board::Probe {
 public:
  // The session's board, from SetDebugger until Detach (another debugger
  // set, or the session's end).
  virtual void Attach(board::Board& board) = 0;
  virtual void Detach() = 0;
  virtual bool Checks() const = 0;
  virtual bool Holding() const = 0;

 protected:
  ~Debugger() = default;
};

// Draws the board's picture of the frames run-ahead runs in secret.
class Painter {
 public:
  virtual void Paint(const board::Board& board) = 0;

 protected:
  ~Painter() = default;
};

// What a Session is built from.
struct SessionOptions {
  // The ROM set's identity (assets::Identity): save states and recordings
  // name it, and are refused for another one.
  uint64_t RomSet = 0;
  // The rate of the sound the machine makes, in sample frames a second.
  int SampleRate = 48000;
  // The switch banks the machine starts with.
  uint8_t Dsw1 = 0, Dsw2 = 0;
  // The statistics file the tracker starts from ("stats.json"); empty: none.
  std::string StatsPath{};
  // Where to write an input recording of the run, as it is played (a second
  // at a time) and finished by FinishRecording; empty: none. Create fails,
  // naming the file and the reason, when it cannot be written.
  std::string RecordPath{};
  // An input recording to play back: the machine runs from its start state
  // on what it recorded (PlayTick). Refused (Create fails) when it was made
  // on another ROM set or is damaged.
  std::string ReplayPath{};
  // Keep the last minute of play for StepBack (always, while a recording is
  // played back, so that its rewind steps play).
  bool Rewind = true;
};

// The running machine and its history: the board, the statistics tracker
// watching it, the coin pulse, the count of ticks, the rewind buffer, the
// input recording being made or played back, and run-ahead. Its methods are
// the only way the program changes the machine, and each one notes itself in
// the recording being made and marks the tick for the rewind buffer. A tick
// is one call that runs it (RunFrames, StepBack or, while a recording is
// played back, PlayTick), any of the others, then EndTick and, last of all,
// EndRecordedTick. Writes to the machine's memory and registers (a debugger's
// poke, a front end's cheats) belong here too, as methods that note
// themselves alike. The board and the tracker point into each other, so a
// Session stays where Create built it.
class Session {
 public:
  // Builds the machine from the ROM images with the options' switches and
  // statistics, reads the recording to play back (and puts the machine in
  // its start state), fills the rewind buffer's first state and creates the
  // recording to make. The error is meant for the user.
  static std::expected<std::unique_ptr<Session>, common::Error> Create(const assets::Roms& roms, SessionOptions options,
                                                                       Host& host);

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // A recording is being played back: it alone changes the machine.
  bool Replaying() const { return replay_ != nullptr; }

  // Runs frames board frames (0 to kFastForwardFrames) with these input
  // bytes, with the statistics after each (under a debugger, see Debugger).
  // A running coin pulse counts down once when the bytes hold the coin line
  // low: the controls made them while it ran, live or recorded. Their sound
  // is Sound's.
  void RunFrames(int frames, const std::array<uint8_t, 3>& inputBytes);
  // Puts the machine back by one state of the rewind buffer; at the oldest
  // it stays. Nothing without a rewind buffer (CanStepBack).
  void StepBack();
  bool CanStepBack() const { return rewind_ != nullptr; }
  // One tick of the recording being played back: its frames or its step
  // back, and what happened before them; false when it has ended (or none
  // is played back).
  bool PlayTick();

  // The board's sound of this tick's frames, several frames' squeezed into
  // one tick's length; RanFrames is false while the tick ran none (the
  // player then runs dry: silence).
  std::span<const float> Sound() const { return samples_; }
  bool RanFrames() const { return ranFrames_; }

  // The switch banks, as the DIP screen writes them.
  uint8_t Bank(int bank) const { return bank == 0 ? board_->Dsw1 : board_->Dsw2; }
  void WriteBank(int bank, uint8_t value);
  // The machine restarted, as its reset line does.
  void Reset();
  // The coin mechanism: the coin line held low for the next kCoinTicks ticks
  // that run the machine.
  void Coin();
  // A toast, kept by the recording being made and shown by the host.
  void Say(std::string_view text);

  // The machine as it stands, as a save state holds it.
  void TakeSnapshot(SessionState& state) const;
  // Writes a save state of the machine as it stands, between two ticks;
  // refused while the debugger holds it within a frame.
  std::expected<void, common::Error> Save(const std::string& path) const;
  // Loads a save state into slot's place (-1: a file named on the command
  // line). The file is checked whole first: a refused one (missing, cut
  // short, damaged, foreign, newer, of another ROM set) leaves the machine as
  // it was, and the error says what is wrong, with a files::FileProblem code
  // or the system's.
  std::expected<void, common::Error> Load(const std::string& path, int slot);

  // Puts the machine back as state holds it, as a rewind step does: the
  // lifetime statistics too, so that play run again from it is not counted
  // twice (a front end's own rewind, run-ahead and rollback). A recording
  // being made notes it as a load.
  void Restore(const SessionState& state);

  // The machine's memories for a front end's cheats and achievement tools:
  // the main CPU's program ROM, read only, and its work, video and object
  // RAM, which it may write between two ticks; the machine reads what was
  // written from its next frame. A recording does not note such writes.
  // The spans stay valid as long as the session.
  struct Memories {
    std::span<const uint8_t> Rom;
    std::span<uint8_t> Ram, VideoRam, ObjectRam;
  };
  Memories Memory();

  // The debugger watching the machine, or nullptr; it stays the caller's,
  // and is detached from the board when replaced or when the session ends.
  void SetDebugger(Debugger* debugger);
  // Between two frames, as save states and the rewind buffer take it.
  bool BetweenFrames() const { return board_->AtFrameStart(); }

  // A debugger's writes: bytes of a CPU's RAM (not its ROM, nor what its
  // latches and chips decode) and a CPU's registers. Refused while an input
  // recording is made or played back, which could not replay them; the
  // rewind buffer takes them with the tick.
  std::expected<void, common::Error> Poke(board::Side side, uint16_t address, std::span<const uint8_t> bytes);
  std::expected<void, common::Error> WriteCpu(board::Side side, const z80::CpuState& state);

  // The end of the tick: the rewind buffer takes the machine when the tick
  // changed it, the tick is counted, and a tick played back says the toasts
  // recorded at its end.
  void EndTick();
  // The last step of a tick: the recording being made, if any, takes its end
  // (and writes a chunk once a second). A failure to write ends the
  // recording, with the chunks written before, and is returned.
  std::expected<void, common::Error> EndRecordedTick();
  // Writes the rest of the recording being made, flushes it to the disk and
  // ends it; nothing to do without one.
  std::expected<void, common::Error> FinishRecording();

  // Run-ahead: frames the picture runs ahead of the machine (0 for none).
  void SetAheadFrames(int frames) { aheadFrames_ = frames; }
  int AheadFrames() const { return aheadFrames_; }
  // Runs the run-ahead frames in secret from the machine as it stands, with
  // the input bytes its last frame saw, has painter draw the board's picture
  // of the last one and puts the machine back as it was; false, drawing
  // nothing, with run-ahead off. Hidden frames make no sound, and nothing
  // that watches the machine (the statistics, the sound command listener,
  // the recording, the rewind buffer) sees them.
  bool RunAhead(Painter& painter);

  // This tick has changed the machine (frames, a load, a reset, a switch):
  // the rewind buffer takes it at the tick's end.
  bool Changed() const { return changed_; }
  // Ticks ended since Create.
  int64_t Ticks() const { return ticks_; }
  // Ticks left of the coin pulse.
  int CoinTicks() const { return coinTicks_; }
  // States the rewind buffer holds, and the memory it takes once full; 0
  // without one.
  size_t RewindStates() const;
  size_t RewindBytes() const;
  uint64_t RomSet() const { return romSet_; }

  const board::Board& Board() const { return *board_; }
  const stats::Tracker& Tracker() const { return *tracker_; }
  // The statistics for their file ("stats.json" is saved when it changed);
  // what they count changes only with the machine.
  stats::Tracker& Tracker() { return *tracker_; }
  // Test hook: the machine itself, for a test to set up what no input of the
  // program reaches (the game's RAM, the switch bytes).
  board::Board& BoardForTest() { return *board_; }

 private:
  Session(const assets::Roms& roms, const SessionOptions& options, Host& host);
  // The recording to play back, the rewind buffer and the recording to
  // make, each from the machine as it then stands.
  std::expected<void, common::Error> BeginRecordings(const SessionOptions& options);

  // One frame: whole, or checked under the debugger; false when the
  // debugger holds the machine or stopped the frame.
  bool RunFrame();
  // The end of a tick's frames: the recording notes them, the coin pulse
  // counts down and their sound is gathered.
  void FramesEnded(int ran, const std::array<uint8_t, 3>& ranWith);
  std::expected<void, common::Error> Writable() const;

  // A state put back (a rewind step, a recording's start).
  void ApplyState(const SessionState& state, stats::Restoring what);
  // A state that replaces the machine's: the host learns of it, and a
  // recording notes it.
  void LoadedState(const SessionState& state, int slot);
  // A recorded event other than a tick's frames or step back, played.
  void PlayEvent(const RecordedEvent& event);

  Host* host_;
  uint64_t romSet_;
  std::unique_ptr<board::Board> board_;
  std::unique_ptr<stats::Tracker> tracker_;
  int coinTicks_ = 0;
  int64_t ticks_ = 0;
  bool changed_ = false;        // this tick changed the machine: the rewind buffer takes it
  bool ranFrames_ = false;      // this tick ran frames: samples_ is their sound
  bool played_ = false;         // this tick played a tick of the recording
  std::vector<float> samples_;  // the tick's sound; room reserved once

  std::unique_ptr<RewindBuffer> rewind_;  // none when rewinding is off
  std::unique_ptr<Recorder> recorder_;    // the recording being made, if any
  std::unique_ptr<Replay> replay_;        // the recording being played back, if any

  Debugger* debugger_ = nullptr;

  int aheadFrames_ = 0;                     // run-ahead: hidden frames per tick
  std::unique_ptr<board::Snapshot> ahead_;  // the real machine while the hidden frames run
};

}  // namespace session
