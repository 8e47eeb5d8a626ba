#include "stats/tracker.h"

#include <limits>
#include <optional>

#include "common/utf8_path.h"
#include "files/atomic_file.h"
#include "files/folder.h"
#include "files/small_file.h"
#include "stats/stats_file.h"

namespace stats {

namespace {

// Two decimal digits packed in one byte, the higher one in the upper nibble.
int64_t Digits(uint8_t x) { return 10 * (x >> 4) + (x & 0x0F); }

// A rise of the score by 50 to 9,999 between two frames is one target hit;
// smaller steps and larger jumps count nothing.
constexpr uint64_t kMinHit = 50;
constexpr uint64_t kHitRange = 9950;

// One more, stopping at the largest count: the lifetime counters come from a
// file and may already stand there.
void Bump(int64_t& n) {
  if (n < std::numeric_limits<int64_t>::max()) ++n;
}

}  // namespace

int64_t ScoreIn(const std::array<uint8_t, 2048>& ram) {
  return 10000 * Digits(ram[kScoreAt + 2]) + 100 * Digits(ram[kScoreAt + 1]) + Digits(ram[kScoreAt]);
}

void Tracker::Attach(board::Board& board) {
  board_ = &board;
  board.Sound.CommandListener = this;
}

void Tracker::Frame() {
  if (board_ == nullptr) return;
  const auto& ram = board_->Ram;

  const bool inGame = ram[kInGameAt] == 1;
  if (inGame && !active_) {
    game_ = Counts{};
    score_ = 0;
    flying_ = false;
    Bump(life_.Games);
    dirty_ = true;
  }
  active_ = inGame;
  if (!inGame) return;  // the attract mode's demonstration plays too; none of it counts

  // One target per frame at most: the difference is taken unsigned, so a
  // falling score wraps far past the range and never counts.
  const int64_t s = ScoreIn(ram);
  if (static_cast<uint64_t>(s - score_) - kMinHit < kHitRange) {
    Bump(game_.Targets);
    Bump(life_.Targets);
    dirty_ = true;
    if (game_.Targets > life_.BestTargets) life_.BestTargets = game_.Targets;
  }
  score_ = s;

  const bool flying = ram[kFlyingAt] == 1;
  if (flying_ && !flying) {
    Bump(game_.ShipsLost);
    Bump(life_.ShipsLost);
    dirty_ = true;
  }
  flying_ = flying;

  if (score_ > game_.BestScore) game_.BestScore = score_;
  if (score_ > life_.BestScore) {
    life_.BestScore = score_;
    dirty_ = true;
  }
}

void Tracker::SoundCommandWritten(uint8_t cmd) {
  if (!active_) return;
  switch (cmd) {
    case kBombSound:
      Bump(game_.Bombs);
      Bump(life_.Bombs);
      dirty_ = true;
      break;
    case kLaserSound:
      Bump(game_.Lasers);
      Bump(life_.Lasers);
      dirty_ = true;
      break;
    default:
      break;
  }
}

std::expected<void, common::Error> Tracker::Save(const std::string& path) {
  const bool keep = !damaged_.empty() && damaged_ == path;
  auto written =
      keep ? files::ReplaceDamagedFile(path, Encode(life_), 0644) : files::WriteFileAtomic(path, Encode(life_), 0644);
  if (!written) return written;
  dirty_ = false;
  if (keep) damaged_.clear();
  return written;
}

void Tracker::SaveChanges(const std::string& path) {
  if (path.empty() || !dirty_) return;
  files::MakeFolder(common::Utf8String(common::Utf8Path(path).parent_path()));
  (void)Save(path);
}

void Tracker::Load(const std::string& path) {
  const std::optional<std::string> text = files::ReadSmallFile(path);
  const bool bad = text && !Decode(*text, life_) && files::HasContent(*text);
  damaged_ = bad ? path : std::string();
}

TrackerState Tracker::TakeSnapshot() const {
  return TrackerState{.Active = active_, .Game = game_, .Life = life_, .Score = score_, .Flying = flying_};
}

void Tracker::Restore(const TrackerState& state, Restoring what) {
  active_ = state.Active;
  game_ = state.Game;
  score_ = state.Score;
  flying_ = state.Flying;
  if (what == Restoring::kGameAndLifetime && life_ != state.Life) {
    life_ = state.Life;
    dirty_ = true;
  }
}

void EncodeTrackerState(const TrackerState& state, common::ByteWriter& out) {
  out.Bool(state.Active);
  for (const Counts* counts : {&state.Game, &state.Life}) {
    for (int64_t n : {counts->Games, counts->Lasers, counts->Bombs, counts->Targets, counts->ShipsLost,
                      counts->BestScore, counts->BestTargets}) {
      out.I64(n);
    }
  }
  out.I64(state.Score);
  out.Bool(state.Flying);
}

bool DecodeTrackerState(common::ByteReader& in, TrackerState& state) {
  state.Active = in.Bool();
  bool counted = true;
  for (Counts* counts : {&state.Game, &state.Life}) {
    for (int64_t* n : {&counts->Games, &counts->Lasers, &counts->Bombs, &counts->Targets, &counts->ShipsLost,
                       &counts->BestScore, &counts->BestTargets}) {
      *n = in.I64();
      counted = counted && *n >= 0;
    }
  }
  state.Score = in.I64();
  state.Flying = in.Bool();
  return in.Ok() && counted && state.Score >= 0;
}

void Tracker::SetLifeForTest(const Counts& life, bool dirty) {
  life_ = life;
  dirty_ = dirty;
}

}  // namespace stats
