#include "stats/tracker.h"

#include <limits>
#include <optional>

#include "stats/atomic_file.h"
#include "stats/small_file.h"
#include "stats/stats_file.h"

namespace stats {

namespace {

// Two decimal digits packed in one byte, the higher one in the upper nibble.
int64_t digits(uint8_t x) { return 10 * (x >> 4) + (x & 0x0F); }

// A rise of the score by 50 to 9,999 between two frames is one target hit;
// smaller steps and larger jumps count nothing.
constexpr uint64_t kMinHit = 50;
constexpr uint64_t kHitRange = 9950;

// One more, stopping at the largest count: the lifetime counters come from a
// file and may already stand there.
void bump(int64_t& n) {
  if (n < std::numeric_limits<int64_t>::max()) ++n;
}

}  // namespace

int64_t ScoreIn(const std::array<uint8_t, 2048>& ram) {
  return 10000 * digits(ram[kScoreAt + 2]) + 100 * digits(ram[kScoreAt + 1]) + digits(ram[kScoreAt]);
}

void Tracker::Attach(board::Board& board) {
  b = &board;
  board.Sound.CommandListener = this;
}

void Tracker::Frame() {
  if (b == nullptr) return;
  const auto& ram = b->Ram;

  const bool inGame = ram[kInGameAt] == 1;
  if (inGame && !Active) {
    Game = Counts{};
    Score = 0;
    flying = false;
    bump(Life.Games);
    Dirty = true;
  }
  Active = inGame;
  if (!inGame) return;  // the attract mode's demonstration plays too; none of it counts

  // One target per frame at most: the difference is taken unsigned, so a
  // falling score wraps far past the range and never counts.
  const int64_t s = ScoreIn(ram);
  if (static_cast<uint64_t>(s - Score) - kMinHit < kHitRange) {
    bump(Game.Targets);
    bump(Life.Targets);
    Dirty = true;
    if (Game.Targets > Life.BestTargets) Life.BestTargets = Game.Targets;
  }
  Score = s;

  const bool f = ram[kFlyingAt] == 1;
  if (flying && !f) {
    bump(Game.ShipsLost);
    bump(Life.ShipsLost);
    Dirty = true;
  }
  flying = f;

  if (Score > Game.BestScore) Game.BestScore = Score;
  if (Score > Life.BestScore) {
    Life.BestScore = Score;
    Dirty = true;
  }
}

void Tracker::SoundCommandWritten(uint8_t cmd) {
  if (!Active) return;
  switch (cmd) {
    case kBombSound:
      bump(Game.Bombs);
      bump(Life.Bombs);
      Dirty = true;
      break;
    case kLaserSound:
      bump(Game.Lasers);
      bump(Life.Lasers);
      Dirty = true;
      break;
    default:
      break;
  }
}

std::expected<void, Error> Tracker::Save(const std::string& path) {
  const bool keep = !damaged.empty() && damaged == path;
  auto written = keep ? ReplaceDamagedFile(path, Encode(Life), 0644) : WriteFileAtomic(path, Encode(Life), 0644);
  if (!written) return written;
  Dirty = false;
  if (keep) damaged.clear();
  return written;
}

void Tracker::Load(const std::string& path) {
  const std::optional<std::string> text = ReadSmallFile(path);
  const bool bad = text && !Decode(*text, Life) && HasContent(*text);
  damaged = bad ? path : std::string();
}

}  // namespace stats
