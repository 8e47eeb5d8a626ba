#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>

#include "board/board.h"
#include "common/bytes.h"
#include "common/error.h"
#include "stats/counts.h"

namespace stats {

// Where the game keeps the facts the tracker watches, as offsets into the
// main work RAM (CPU address 0x4000 + offset).
inline constexpr size_t kInGameAt = 0x006;  // 1 while a game is in progress
inline constexpr size_t kFlyingAt = 0x019;  // 1 while the player's ship is flying
inline constexpr size_t kScoreAt = 0x0A2;   // three packed-decimal bytes, lowest two digits first

// The sound commands the main CPU sends for the player's weapons.
inline constexpr uint8_t kBombSound = 2;
inline constexpr uint8_t kLaserSound = 6;

// What the tracker has seen, as a plain value: the part of a snapshot of the
// cabinet that keeps the statistics in step with the machine, so that play
// undone by a rewind is not counted twice.
struct TrackerState {
  bool Active = false;  // a game was in progress at the last frame
  Counts Game;          // the current (or last) game
  Counts Life;          // all games ever
  int64_t Score = 0;    // the score at the last frame of a running game
  bool Flying = false;  // the ship was flying at the last frame
};

// What Restore puts back.
enum class Restoring {
  kGame,             // the current game; the lifetime counters go on counting
  kGameAndLifetime,  // everything, the lifetime counters too
};

// Writes a tracker state as part of a save state's data, and reads it back;
// a counter below zero or a boolean byte other than 0 or 1 fails the read.
void EncodeTrackerState(const TrackerState& state, common::ByteWriter& out);
bool DecodeTrackerState(common::ByteReader& in, TrackerState& state);

// Counts how the player plays by watching the game's RAM once per frame and
// the sound commands as they are written, without touching the machine.
// After Attach the board's sound command hook points at this tracker, so the
// tracker must then stay where it is (as the one the cabinet owns does).
class Tracker final : public board::SoundCommandListener {
 public:
  // Watches board from now on and installs SoundCommandWritten as its sound
  // command hook, replacing any earlier one.
  void Attach(board::Board& board);

  // Looks at the game's RAM; called once after every board frame. Does
  // nothing before Attach.
  void Frame();

  // Told every byte the main CPU writes to the sound command latch.
  void SoundCommandWritten(uint8_t cmd) override;

  // Writes Life to path as "stats.json", replacing the old file only once the
  // new one is safely on the disk (see files::WriteFileAtomic: links are
  // followed, the file keeps its permission bits, a file without the owner's
  // write bit is left alone). When Load found this file damaged, the first
  // Save keeps it as "stats.json.bad" before writing (see
  // files::ReplaceDamagedFile); later ones just save. Dirty is cleared on
  // success and kept on failure, so the next save tries again.
  std::expected<void, common::Error> Save(const std::string& path);
  // Saves as Save does when Life changed since the last successful save,
  // first creating the file's folder (0755); nothing when it did not, or
  // when path is empty (no configuration folder is known). A failed write
  // keeps the statistics Dirty, so the next call tries again.
  void SaveChanges(const std::string& path);

  // Reads Life from path. A missing or unreadable file, damaged text, a file
  // over files::kMaxConfigBytes and anything but a regular file (a folder, a
  // FIFO) change nothing; see Decode for how the keys are taken. Counters
  // that stand at the largest value stay there. Text that is not a JSON
  // object (and not empty) marks the file damaged, for Save to keep aside.
  // Nothing but the lifetime counters changes.
  void Load(const std::string& path);

  // The current (or last) game; its Games and BestTargets stay 0.
  const Counts& Game() const { return game_; }
  // All games ever: the part that is stored.
  const Counts& Life() const { return life_; }
  // The score at the last Frame of a running game.
  int64_t Score() const { return score_; }
  // A game was in progress at the last Frame.
  bool Active() const { return active_; }
  // Life changed since the last successful Save.
  bool Dirty() const { return dirty_; }

  // What the tracker has seen, and the same put back: the game in progress
  // and, with kGameAndLifetime, the lifetime counters too, which makes the
  // statistics Dirty when they change.
  TrackerState TakeSnapshot() const;
  void Restore(const TrackerState& state, Restoring what);

  // Test hook: puts the lifetime counters at life and Dirty at dirty, as a
  // run that had counted them would leave them.
  void SetLifeForTest(const Counts& life, bool dirty);

 private:
  board::Board* board_ = nullptr;  // the watched machine
  bool active_ = false;
  Counts game_;
  Counts life_;
  int64_t score_ = 0;
  bool dirty_ = false;
  bool flying_ = false;  // the ship was flying at the last Frame
  std::string damaged_;  // the file Load found damaged, until Save has kept it aside
};

// The score held in RAM: six packed decimal digits, the highest two at
// kScoreAt + 2.
int64_t ScoreIn(const std::array<uint8_t, 2048>& ram);

}  // namespace stats
