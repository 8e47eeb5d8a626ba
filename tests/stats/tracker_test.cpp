/*
 * Drives a Tracker the way a running cabinet would, without running a game program: a test writes
 * the game flag, score and ship flag into the board's RAM, then calls Frame to have them
 * evaluated. Weapon shots take a second path, through the sound command latch or straight into
 * SoundCommandWritten. The checks compare the current game's counters with the lifetime ones and
 * follow Dirty, which Save clears. Most steps only make sense as a change from the frame before,
 * so their order matters.
 */
#include "stats/tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "machine.h"
#include "print.h"
#include "support/temp_dir.h"

namespace stats {
namespace {

using testing::Machine;

// Saves the lifetime counters somewhere, as the cabinet's periodic save
// does, which clears Dirty.
void Save(Tracker& t) {
  // A failed ASSERT leaves only this function, not the calling test, which carries on. The folder
  // and the file in it are needed no longer than this call.
  testsupport::TempDir tmp;
  ASSERT_TRUE(t.Save(tmp.Path("stats.json")));
  ASSERT_FALSE(t.Dirty());
}

// What the game shows in RAM at the end of one frame.
struct Step {
  uint8_t Game;  // RAM[0x006]: 1 while a game runs
  int Score;
  uint8_t Ship = 0;  // RAM[0x019]: 1 while the ship flies
};

struct Case {
  const char* Name;
  std::vector<Step> Steps;
  Counts Game;                 // Game after the last step
  // Counts{} and nullopt differ: the first demands untouched lifetime counters, the second exactly
  // one counted game.
  std::optional<Counts> Life;  // Life after the last step; absent: that of one game with these counts
  int64_t Score;
  bool Active;
};

// The lifetime counters after exactly one game that ended with counters g.
Counts OneGame(const Counts& g) {
  // A game's own counters leave Games and BestTargets at 0, so these two are filled in; after a
  // single game the remaining totals equal the game's.
  Counts l = g;
  l.Games = 1;
  l.BestTargets = g.Targets;
  return l;
}

TEST(Tracker, FollowsTheGameThroughItsRAM) {
  // A rise from 50 to 9999 between two frames counts as one target, however large it is; the best
  // score follows the maximum whether or not a hit was counted. In the two-game case, 0, 1000,
  // 2000 gives two targets and 0, 500 one more, so the lifetime has 3 targets and a best game of
  // 2, while the drop from 2000 to 0 counts nothing.
  const Case cases[] = {
      {"a game starts once however long it runs", {{1, 0}, {1, 0}, {1, 0}}, {}, std::nullopt, 0, true},
      {"outside a game nothing is read", {{0, 5000, 1}, {0, 0, 0}, {0, 3000, 1}}, {}, Counts{}, 0, false},

      // From 1000 (itself one target up from 0), the next frame's score.
      {"a rise of 49 is no hit",
       {{1, 0}, {1, 1000}, {1, 1049}},
       {.Targets = 1, .BestScore = 1049},
       std::nullopt,
       1049,
       true},
      {"a rise of 50 is one hit",
       {{1, 0}, {1, 1000}, {1, 1050}},
       {.Targets = 2, .BestScore = 1050},
       std::nullopt,
       1050,
       true},
      {"a rise of 9999 is one hit",
       {{1, 0}, {1, 1000}, {1, 10999}},
       {.Targets = 2, .BestScore = 10999},
       std::nullopt,
       10999,
       true},
      {"a rise of 10000 is no hit",
       {{1, 0}, {1, 1000}, {1, 11000}},
       {.Targets = 1, .BestScore = 11000},
       std::nullopt,
       11000,
       true},
      {"a falling score is no hit",
       {{1, 0}, {1, 1000}, {1, 900}},
       {.Targets = 1, .BestScore = 1000},
       std::nullopt,
       900,
       true},
      {"every frame's rise counts on its own",
       {{1, 0}, {1, 100}, {1, 200}, {1, 200}, {1, 300}},
       {.Targets = 3, .BestScore = 300},
       std::nullopt,
       300,
       true},

      {"a ship that lands counts as lost", {{1, 0, 1}, {1, 0, 0}}, {.ShipsLost = 1}, std::nullopt, 0, true},
      {"a flying flag turning to another value counts",
       {{1, 0, 1}, {1, 0, 2}},
       {.ShipsLost = 1},
       std::nullopt,
       0,
       true},
      {"no ship flying, none lost", {{1, 0, 0}, {1, 0, 0}, {1, 0, 2}}, {}, std::nullopt, 0, true},
      {"each loss counts", {{1, 0, 1}, {1, 0, 0}, {1, 0, 1}, {1, 0, 0}}, {.ShipsLost = 2}, std::nullopt, 0, true},
      {"a ship flying as the game ends is not lost", {{1, 0, 1}, {0, 0, 0}}, {}, Counts{.Games = 1}, 0, false},
      {"a new game does not remember the last one's ship",
       {{1, 0, 1}, {0, 0, 1}, {1, 0, 0}},
       {},
       Counts{.Games = 2},
       0,
       true},

      {"the counters of an ended game stay on show",
       {{1, 0, 1}, {1, 1000, 1}, {1, 1000, 0}, {0, 5000, 1}, {0, 9000, 0}},
       {.Targets = 1, .ShipsLost = 1, .BestScore = 1000},
       std::nullopt,
       1000,
       false},
      {"a new game clears the game's counters, not the lifetime's",
       {{1, 0}, {1, 1000}, {1, 2000}, {0, 2000}, {1, 0}, {1, 500}},
       {.Targets = 1, .BestScore = 500},
       Counts{.Games = 2, .Targets = 3, .BestScore = 2000, .BestTargets = 2},
       500,
       true},
      {"the best game is the one with the most targets",
       {{1, 0}, {1, 100}, {0, 100}, {1, 0}, {1, 100}, {1, 200}, {1, 300}, {0, 300}, {1, 0}, {1, 100}},
       {.Targets = 1, .BestScore = 100},
       Counts{.Games = 3, .Targets = 5, .BestScore = 300, .BestTargets = 3},
       100,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new board and tracker for each case, so no score or ship flag carries over.
    Machine m;
    Tracker t;
    t.Attach(*m.Board);
    for (const Step& s : c.Steps) {
      // All three values must be in RAM before Frame, which judges them together as one frame.
      m.Ram()[0x006] = s.Game;
      m.Score(s.Score);
      m.Ram()[0x019] = s.Ship;
      t.Frame();
    }
    EXPECT_EQ(t.Game(), c.Game);
    EXPECT_EQ(t.Life(), c.Life.value_or(OneGame(c.Game)));
    EXPECT_EQ(t.Score(), c.Score);
    EXPECT_EQ(t.Active(), c.Active);
  }
}

TEST(Tracker, ReadsTheScoreAsPackedDecimal) {
  Machine m;
  // The bytes are set by hand instead of through Machine::Score, so the decoding is not checked
  // against the helper's own encoding. 0x0A4 holds the highest digit pair: 01, 23, 45 reads as
  // 12345.
  m.Ram()[0x0A4] = 0x01;
  m.Ram()[0x0A3] = 0x23;
  m.Ram()[0x0A2] = 0x45;
  EXPECT_EQ(ScoreIn(m.Ram()), 12345);
  m.Ram()[0x0A4] = 0x99, m.Ram()[0x0A3] = 0x99, m.Ram()[0x0A2] = 0x98;
  EXPECT_EQ(ScoreIn(m.Ram()), 999998);

  Tracker t;
  t.Attach(*m.Board);
  m.Ram()[0x006] = 1;
  t.Frame();
  EXPECT_EQ(t.Score(), 999998);
}

TEST(Tracker, WithoutABoardFrameDoesNothing) {
  Tracker t;
  // No Attach has been made, so there is no RAM to read.
  t.Frame();
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(t.Life(), Counts{});
  EXPECT_FALSE(t.Dirty());
}

// Laser shots and bombs come from the sound commands, written by the main CPU
// through the board's command latch.
TEST(Tracker, CountsWeaponSoundsOnlyDuringAGame) {
  Machine m;
  struct Counter : board::SoundCommandListener {
    int Commands = 0;
    void SoundCommandWritten(uint8_t) override { ++Commands; }
  } earlier;
  // Must be installed before Attach, as the test checks that Attach takes its place.
  m.Board->Sound.CommandListener = &earlier;
  Tracker t;
  t.Attach(*m.Board);

  // The attract mode's demonstration fires too.
  for (uint8_t cmd : {6, 2, 6}) m.Board->Sound.WriteCommand(cmd);
  EXPECT_EQ(t.Life(), Counts{});
  EXPECT_FALSE(t.Dirty());

  m.Ram()[0x006] = 1;
  t.Frame();
  // The game start itself made the lifetime counters dirty; saving here leaves the commands below
  // as the only possible cause.
  Save(t);
  // Three 6s and two 2s count. 0x86 is 6 with the top bit set and must not pass for a laser, so
  // the whole byte has to match.
  for (uint8_t cmd : {6, 6, 2, 0, 1, 3, 5, 7, 0x86, 0xFF, 2, 6}) m.Board->Sound.WriteCommand(cmd);
  EXPECT_EQ(t.Game(), (Counts{.Lasers = 3, .Bombs = 2}));
  EXPECT_EQ(t.Life(), (Counts{.Games = 1, .Lasers = 3, .Bombs = 2}));
  EXPECT_TRUE(t.Dirty());
  EXPECT_EQ(earlier.Commands, 0) << "Attach replaces the board's earlier sound hook";

  // After the game the same commands count nothing again.
  m.Ram()[0x006] = 0;
  t.Frame();
  m.Board->Sound.WriteCommand(6);
  EXPECT_EQ(t.Game().Lasers, 3);
  EXPECT_EQ(t.Life().Lasers, 3);
}

// Dirty marks exactly the changes to the lifetime counters.
TEST(Tracker, DirtyFollowsTheLifetimeCounters) {
  struct Event {
    const char* Name;
    void (*Act)(Machine&, Tracker&);
    bool Dirty;
  } events[] = {
      {"a target",
       [](Machine& m, Tracker& t) {
         // From 0 to 60 is a rise of at least 50, hence a target, though far below the lifetime
         // best of 50000.
         m.Score(60);
         t.Frame();
       },
       true},
      {"a lost ship",
       [](Machine& m, Tracker& t) {
         m.Ram()[0x019] = 0;
         t.Frame();
       },
       true},
      {"a laser shot", [](Machine&, Tracker& t) { t.SoundCommandWritten(6); }, true},
      {"a bomb", [](Machine&, Tracker& t) { t.SoundCommandWritten(2); }, true},
      {"a new lifetime best",
       [](Machine& m, Tracker& t) {
         // A rise of 60000 is too large for a hit, so only the new best score can set Dirty.
         m.Score(60000);
         t.Frame();
       },
       true},
      {"a game best below the lifetime best",
       [](Machine& m, Tracker& t) {
         // Too small a rise for a hit and below 50000, so only the game's own best changes.
         m.Score(40);
         t.Frame();
       },
       false},
      {"another sound", [](Machine&, Tracker& t) { t.SoundCommandWritten(3); }, false},
      {"a frame without change", [](Machine&, Tracker& t) { t.Frame(); }, false},
  };
  for (const Event& e : events) {
    SCOPED_TRACE(e.Name);
    Machine m;
    Tracker t;
    // A best of 50000 lies between the two best-score events, 60000 above it and 40 below.
    t.SetLifeForTest({.BestScore = 50000}, false);
    t.Attach(*m.Board);
    m.Ram()[0x006] = 1;
    m.Ram()[0x019] = 1;
    t.Frame();
    EXPECT_TRUE(t.Dirty()) << "a game start is counted";
    // Clears the mark left by the game start, so that Act alone decides the result.
    Save(t);
    e.Act(m, t);
    EXPECT_EQ(t.Dirty(), e.Dirty);
  }
}

TEST(Tracker, GameBestFollowsTheHighestScoreOfThisGame) {
  Machine m;
  Tracker t;
  t.SetLifeForTest({.BestScore = 50000}, false);
  t.Attach(*m.Board);
  m.Ram()[0x006] = 1;
  t.Frame();
  Save(t);
  // No rise here reaches 50, so no target is counted and Dirty can stay false. The fall to 20 must
  // not lower the best of 40.
  for (int s : {30, 40, 20}) {
    m.Score(s);
    t.Frame();
  }
  EXPECT_EQ(t.Game().BestScore, 40);
  EXPECT_EQ(t.Life().BestScore, 50000);
  EXPECT_FALSE(t.Dirty());

  // The rise from 20 is 49990, too large for a target; the lifetime counters change through the
  // best score alone.
  m.Score(50010);
  t.Frame();
  EXPECT_EQ(t.Game().BestScore, 50010);
  EXPECT_EQ(t.Life().BestScore, 50010);
  EXPECT_TRUE(t.Dirty());
}

// A state put back with the lifetime counters undoes what was counted since
// (a rewind); with the game alone the lifetime counters go on (a save state).
TEST(Tracker, RestoresTheGameAndOnRequestTheLifetime) {
  Machine m;
  Tracker t;
  t.Attach(*m.Board);
  m.Ram()[0x006] = 1;
  m.Ram()[0x019] = 1;
  t.Frame();
  // Taken with the game already counted, the ship flying and the score at 0; both restores below
  // return to this point.
  const TrackerState before = t.TakeSnapshot();
  Save(t);
  m.Score(100);
  t.Frame();
  t.SoundCommandWritten(kLaserSound);
  ASSERT_EQ(t.Life().Targets, 1);

  // The score goes back to 0, but the hit and the laser shot made since stay in the lifetime
  // counters.
  t.Restore(before, Restoring::kGame);
  EXPECT_EQ(t.Game(), before.Game);
  EXPECT_EQ(t.Score(), 0);
  EXPECT_EQ(t.Life().Targets, 1) << "lifetime counters kept";
  EXPECT_EQ(t.Life().Lasers, 1);

  t.Restore(before, Restoring::kGameAndLifetime);
  EXPECT_EQ(t.Life(), before.Life);
  EXPECT_TRUE(t.Dirty()) << "the stored counters are now ahead";
  // Played again from there, the same hit counts once.
  m.Score(100);
  // RAM held 100 before as well. It counts as a new rise only because Restore put the remembered
  // score back to 0, and Targets goes from 0 to 1 again, not to 2.
  t.Frame();
  EXPECT_EQ(t.Life().Targets, 1);
  EXPECT_TRUE(t.TakeSnapshot().Flying);
}

TEST(Tracker, StateBytesComeBackWholeAndNegativeCountsAreRefused) {
  const TrackerState state{.Active = true,
                           .Game = {.Lasers = 3, .Targets = 2, .BestScore = 900},
                           .Life = {.Games = 7, .Bombs = 1, .BestTargets = 9},
                           .Score = 900,
                           .Flying = true};
  std::vector<uint8_t> bytes;
  common::ByteWriter out(bytes);
  EncodeTrackerState(state, out);
  TrackerState read;
  common::ByteReader in(bytes);
  ASSERT_TRUE(DecodeTrackerState(in, read));
  // The decoder must use up exactly the bytes the encoder wrote, or data following the state would
  // be misread.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(read.Game, state.Game);
  EXPECT_EQ(read.Life, state.Life);
  EXPECT_EQ(read.Score, 900);
  EXPECT_TRUE(read.Active && read.Flying);

  TrackerState negative = state;
  negative.Life.Games = -1;
  // The writer still refers to this vector, so the old bytes have to go before it is used again;
  // otherwise the reader would meet the valid state first.
  bytes.clear();
  EncodeTrackerState(negative, out);
  common::ByteReader again(bytes);
  EXPECT_FALSE(DecodeTrackerState(again, read));
}

}  // namespace
}  // namespace stats
