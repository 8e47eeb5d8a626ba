#pragma once

// The self-test cartridge on a bare board, with the statistics tracker
// attached as the cabinet attaches it, and scripted controls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "stats/tracker.h"

namespace testrom {

// The controls the cartridge reads: input port and bit (active low).
enum class Control { kCoinA, kCoinB, kLeft, kRight, kFire, kBomb, kStart1, kStart2, kUp, kDown };

// Sound commands the cartridge sends.
inline constexpr uint8_t kSndCoin = 1, kSndBomb = 2, kSndHit = 3, kSndShipLost = 4, kSndStart = 5, kSndLaser = 6,
                         kSndThud = 7;

// Where the game keeps what the cabinet's statistics read.
inline constexpr size_t kInGame = 0x006, kFlying = 0x019, kScore = 0x0A2;

// Timing of the game, in frames: a coin, then start, then the ship flies
// after the "GET READY" banner.
inline constexpr int kReadyFrames = 120;

class Cartridge {
 public:
  // Powers the board up with the given switch banks, as the cabinet does
  // with the banks from its settings.
  explicit Cartridge(uint8_t dsw1 = 0, uint8_t dsw2 = 0);

  // Holds a control for frames [from, to], counted from the first frame (0).
  void Hold(Control c, int from, int to);
  void Hold(Control c, int at) { Hold(c, at, at); }

  // Runs n frames, each followed by the tracker's look at the RAM.
  void Run(int n);
  // Runs until pred holds after a frame, at most max frames; false if never.
  bool RunUntil(const std::function<bool()>& pred, int max);
  int Frame() const { return frame_; }

  // Inserts a coin and presses start 1 at once; returns when the ship flies.
  void StartGame(int players = 1);

  // What the upright screen shows at text column col, row row (28 x 32):
  // the characters of the font, ' ' for a blank, '?' for any other tile.
  std::string Text(int col, int row, int len) const;
  uint8_t Tile(int col, int row) const;
  // Ship icons in the status row.
  int Ships() const;
  // The score the statistics read, as a number.
  int64_t Score() const { return stats::ScoreIn(Board->Ram); }
  bool InGame() const { return Board->Ram[kInGame] == 1; }
  bool Flying() const { return Board->Ram[kFlying] == 1; }

  std::unique_ptr<board::Board> Board;
  stats::Tracker Tracker;
  // When set, Run runs each frame checked, again and again until it ends.
  board::Probe* Probe = nullptr;
  std::vector<uint8_t> Sent;  // every byte written to the sound latch, in order

 private:
  // Keeps every command in `Sent`, then hands it on to the tracker.
  struct Recorder : board::SoundCommandListener {
    Cartridge* Owner = nullptr;
    void SoundCommandWritten(uint8_t command) override {
      Owner->Sent.push_back(command);
      Owner->Tracker.SoundCommandWritten(command);
    }
  };
  Recorder recorder_;
  struct Holding {
    Control Input;
    int From, To;
  };
  std::vector<Holding> holds_;
  int frame_ = 0;
};

// Counts the occurrences of cmd in the commands sent.
int Count(const std::vector<uint8_t>& sent, uint8_t cmd);

// A game to play the same on two cartridges: a coin, start, fire, a bomb and
// the ship to the left.
void HoldGame(Cartridge& c);
// Runs both cartridges frame by frame and expects, after each frame, the
// same machine (as a save state's data holds it) and the same sound, and at
// the end the same sound commands.
void ExpectSameFrames(Cartridge& whole, Cartridge& other, int frames);

}  // namespace testrom
