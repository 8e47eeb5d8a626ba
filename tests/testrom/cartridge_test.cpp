// The self-test cartridge on the board library: what it shows, how it reads
// the controls and switches, how it plays, what the statistics see of it,
// and what its sound program does with each command.

#include "cartridge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace testrom {
namespace {

// The port monitor: rows 3-4, a cell of four columns per port, two bits to
// a tile, bit 7 first.
std::string MonitorBits(const Cartridge& c, int col) {
  std::string s;
  for (int i = 0; i < 4; i++) {
    uint8_t t = c.Tile(col + i, 4);
    if (t < 4 || t > 7) return "not bits: tile " + std::to_string(t);
    s += (t - 4) & 2 ? '1' : '0';
    s += (t - 4) & 1 ? '1' : '0';
  }
  return s;
}

TEST(SelfTestCartridge, PortMonitorShowsEveryControlLive) {
  struct Case {
    testrom::Control Control;
    int Cell;  // text column of the port's cell
    const char* Bits;
  };
  const Case cases[] = {
      {Control::kCoinA, 2, "01111111"},  {Control::kCoinB, 2, "10111111"},  {Control::kLeft, 2, "11011111"},
      {Control::kRight, 2, "11101111"},  {Control::kFire, 2, "11110111"},   {Control::kBomb, 2, "11111101"},
      {Control::kStart1, 6, "01111100"}, {Control::kStart2, 6, "10111100"}, {Control::kUp, 10, "11100001"},
      {Control::kDown, 10, "10110001"},
  };
  Cartridge c;
  c.Run(30);
  EXPECT_EQ(MonitorBits(c, 2), "11111111");
  EXPECT_EQ(MonitorBits(c, 6), "11111100");   // switch bank 1 at 0 drives bits 1-0
  EXPECT_EQ(MonitorBits(c, 10), "11110001");  // switch bank 2 at 0 drives bits 3-1
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Bits);
    c.Hold(k.Control, c.Frame(), c.Frame() + 1);
    c.Run(2);
    EXPECT_EQ(MonitorBits(c, k.Cell), k.Bits);
    c.Run(2);
    EXPECT_EQ(MonitorBits(c, k.Cell), k.Cell == 2 ? "11111111" : k.Cell == 6 ? "11111100" : "11110001");
  }
}

TEST(SelfTestCartridge, SwitchBitsShowAtOnceButTakeEffectAtReset) {
  Cartridge c;
  c.Run(30);
  EXPECT_EQ(c.Text(6, 11, 16), "3 SHIPS PER GAME");
  EXPECT_EQ(c.Ships(), 3);
  EXPECT_EQ(c.Text(18, 31, 9), "A1/1 B2/1");

  // Five ships and coinage A 1/2, B 1/1: the monitor shows the switches at
  // once, the game goes on with what it read at reset.
  c.Board->Dsw1 = 0x02;
  c.Board->Dsw2 = 0x02;
  c.Run(2);
  EXPECT_EQ(MonitorBits(c, 6), "11111110");
  EXPECT_EQ(c.Tile(14, 4), 4 + 2);   // SW1: bits 1-0 = 10
  EXPECT_EQ(c.Tile(18, 4), 4 + 0);   // SW2: bits 3-2 = 00
  EXPECT_EQ(c.Text(19, 4, 1), "1");  // and bit 1
  EXPECT_EQ(c.Text(6, 11, 16), "3 SHIPS PER GAME");
  EXPECT_EQ(c.Ships(), 3);
  c.Hold(Control::kCoinA, c.Frame(), c.Frame() + 3);
  c.Run(8);
  EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 01");

  c.Board->Reset();
  c.Run(30);
  EXPECT_EQ(c.Text(6, 11, 16), "5 SHIPS PER GAME");
  EXPECT_EQ(c.Ships(), 5);
  EXPECT_EQ(c.Text(18, 31, 9), "A1/2 B1/1");
  EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 00");  // the reset cleared the work RAM
  c.Hold(Control::kCoinA, c.Frame(), c.Frame() + 3);
  c.Run(8);
  EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 02");
}

TEST(SelfTestCartridge, LivesSwitchesGiveShipsPerGame) {
  struct Case {
    uint8_t Dsw1;
    int Col;
    const char* Text;
    int Icons;
  };
  const Case cases[] = {
      {0x00, 6, "3 SHIPS PER GAME", 3}, {0x01, 6, "4 SHIPS PER GAME", 4},
      {0x02, 6, "5 SHIPS PER GAME", 5}, {0x03, 5, "255 SHIPS PER GAME", 5},  // at most five are drawn
      {0xFC, 6, "3 SHIPS PER GAME", 3},                                      // only bits 1-0 are wired
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Text);
    Cartridge c(k.Dsw1);
    c.Run(30);
    EXPECT_EQ(c.Text(k.Col, 11, int(std::string(k.Text).size())), k.Text);
    EXPECT_EQ(c.Ships(), k.Icons);
    c.StartGame();
    EXPECT_EQ(c.Ships(), k.Icons);
  }
}

TEST(SelfTestCartridge, CoinageSwitchesGiveCredits) {
  struct Case {
    uint8_t Dsw2;
    int PerCoinA;   // credits for one coin A
    int CoinsForB;  // coins B for one credit
    const char* Label;
  };
  const Case cases[] = {
      {0x00, 1, 2, "A1/1 B2/1"}, {0x02, 2, 1, "A1/2 B1/1"}, {0x04, 3, 3, "A1/3 B3/1"},
      {0x06, 4, 4, "A1/4 B4/1"}, {0xF8, 1, 2, "A1/1 B2/1"},  // bits 3 (cabinet) and 4-7 do not matter
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Label);
    Cartridge c(0, k.Dsw2);
    c.Run(10);
    EXPECT_EQ(c.Text(18, 31, 9), k.Label);
    c.Hold(Control::kCoinA, 11, 14);
    c.Run(10);
    EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 0" + std::to_string(k.PerCoinA));
    for (int i = 1; i <= k.CoinsForB; i++) {
      c.Hold(Control::kCoinB, c.Frame() + 1, c.Frame() + 4);
      c.Run(10);
      EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 0" + std::to_string(k.PerCoinA + (i == k.CoinsForB ? 1 : 0)));
    }
    EXPECT_EQ(Count(c.Sent, kSndCoin), 1 + k.CoinsForB);
  }
}

TEST(SelfTestCartridge, CreditsStopAt99AndStartNeedsThem) {
  Cartridge c(0, 0x06);  // four credits a coin
  c.Run(10);
  c.Hold(Control::kStart1, 12);  // no credit: nothing happens
  c.Run(10);
  EXPECT_FALSE(c.InGame());
  for (int i = 0; i < 26; i++) {
    c.Hold(Control::kCoinA, c.Frame() + 1, c.Frame() + 4);
    c.Run(8);
  }
  EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 99");
  c.Hold(Control::kStart2, c.Frame() + 1);
  c.Run(5);
  EXPECT_TRUE(c.InGame());
  EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 97");
}

TEST(SelfTestCartridge, TwoPlayerStartNeedsTwoCredits) {
  Cartridge c;
  c.Hold(Control::kCoinA, 10, 13);
  c.Hold(Control::kStart2, 20);
  c.Run(30);
  EXPECT_FALSE(c.InGame());
  EXPECT_EQ(c.Text(7, 10, 14), "1 PLAYER ONLY ");
  c.Hold(Control::kStart1, 31);
  c.Run(5);
  EXPECT_TRUE(c.InGame());
  EXPECT_EQ(c.Text(0, 31, 9), "CREDIT 00");
}

TEST(SelfTestCartridge, CoinAndStartBeginAGameAndShotsAreCounted) {
  Cartridge c;
  c.Run(30);
  EXPECT_FALSE(c.Tracker.Active());
  c.StartGame();
  ASSERT_TRUE(c.Flying());
  EXPECT_TRUE(c.Tracker.Active());
  EXPECT_TRUE(c.InGame());
  EXPECT_EQ(c.Tracker.Life().Games, 1);
  EXPECT_EQ(Count(c.Sent, kSndStart), 1);
  EXPECT_EQ(c.Text(10, 10, 6), "      ");  // the banner is gone

  // Three presses of button 1, one of button 2.
  const int f = c.Frame();
  c.Hold(Control::kFire, f + 2, f + 3);
  c.Hold(Control::kFire, f + 8, f + 9);
  c.Hold(Control::kFire, f + 14, f + 15);
  c.Hold(Control::kBomb, f + 20, f + 22);
  c.Run(30);
  EXPECT_EQ(c.Tracker.Game().Lasers, 3);
  EXPECT_EQ(c.Tracker.Game().Bombs, 1);
  EXPECT_EQ(Count(c.Sent, kSndLaser), 3);
  EXPECT_EQ(Count(c.Sent, kSndBomb), 1);

  // Held, button 1 fires again every 12 frames.
  c.Hold(Control::kFire, c.Frame() + 1, c.Frame() + 36);
  c.Run(40);
  EXPECT_EQ(c.Tracker.Game().Lasers, 3 + 3);
  EXPECT_EQ(c.Tracker.Game().Bombs, 1);
  EXPECT_EQ(c.Tracker.Game().ShipsLost, 0);
}

TEST(SelfTestCartridge, ABombOnATargetCountsItAndRaisesTheScore) {
  // The level is always the same, so a bomb dropped at this frame meets the
  // first fuel tank.
  Cartridge c;
  c.Hold(Control::kCoinA, 30, 33);
  c.Hold(Control::kStart1, 60);
  c.Hold(Control::kBomb, 358);
  ASSERT_TRUE(c.RunUntil([&] { return c.Tracker.Game().Targets > 0; }, 500));
  EXPECT_EQ(c.Tracker.Game().Targets, 1);
  EXPECT_EQ(c.Tracker.Game().Bombs, 1);
  EXPECT_EQ(c.Score(), 50);
  EXPECT_EQ(c.Tracker.Game().BestScore, 50);
  EXPECT_EQ(Count(c.Sent, kSndHit), 1);
  c.Run(2);
  EXPECT_EQ(c.Text(1, 1, 6), "000050");
  EXPECT_EQ(c.Text(11, 1, 6), "000050");  // the high score follows
}

TEST(SelfTestCartridge, EveryHitIsOneTargetForTheStatistics) {
  // Laser fire held through a whole game: the score rises by one target's
  // points at a time, and the statistics count exactly the hits.
  Cartridge c;
  c.StartGame();
  c.Hold(Control::kFire, c.Frame(), 100000);
  std::set<int64_t> steps;
  int64_t last = c.Score();
  ASSERT_TRUE(c.RunUntil(
      [&] {
        if (c.InGame() && c.Score() != last) steps.insert(c.Score() - last);
        last = c.Score();
        return !c.Tracker.Active();
      },
      20000));
  EXPECT_GT(c.Tracker.Life().Targets, 2);
  EXPECT_EQ(c.Tracker.Life().Targets, Count(c.Sent, kSndHit));
  for (int64_t s : steps) EXPECT_TRUE(s == 50 || s == 100 || s == 150 || s == 300) << s;
  EXPECT_EQ(c.Tracker.Game().ShipsLost, 3);
}

TEST(SelfTestCartridge, LosingEveryShipEndsTheGame) {
  Cartridge c;
  c.StartGame();
  c.Hold(Control::kDown, c.Frame(), 100000);  // straight into the ground, every time
  bool sawGameOver = false;
  ASSERT_TRUE(c.RunUntil(
      [&] {
        sawGameOver |= c.Text(9, 9, 9) == "GAME OVER";
        return !c.Tracker.Active();
      },
      3000));
  EXPECT_TRUE(sawGameOver);
  EXPECT_FALSE(c.InGame());
  EXPECT_FALSE(c.Flying());
  EXPECT_EQ(c.Tracker.Game().ShipsLost, 3);
  EXPECT_EQ(c.Tracker.Life().Games, 1);
  EXPECT_EQ(Count(c.Sent, kSndShipLost), 3);
  c.Run(2);
  EXPECT_EQ(c.Text(10, 6, 8), "RAIDLINE");  // back to the title
  EXPECT_EQ(c.Tracker.Life().Games, 1);
}

TEST(SelfTestCartridge, TwoPlayersTakeTurnsWithoutPhantomHits) {
  // When the turn passes, the score shown becomes the other player's. It
  // must never rise like a target hit, or the statistics would count one.
  Cartridge c;
  c.StartGame(2);
  c.Hold(Control::kFire, c.Frame(), 100000);
  bool sawPlayer2 = false;
  ASSERT_TRUE(c.RunUntil(
      [&] {
        sawPlayer2 |= c.Text(10, 10, 8) == "PLAYER 2";
        return !c.Tracker.Active();
      },
      40000));
  EXPECT_TRUE(sawPlayer2);
  EXPECT_EQ(c.Tracker.Life().Games, 1);
  EXPECT_EQ(c.Tracker.Game().ShipsLost, 6);
  EXPECT_GT(c.Tracker.Life().Targets, 2);
  EXPECT_EQ(c.Tracker.Life().Targets, Count(c.Sent, kSndHit));
}

TEST(SelfTestCartridge, VideoLatches) {
  Cartridge c;
  c.Run(5);
  EXPECT_TRUE(c.Board->Video.StarsOn);
  EXPECT_FALSE(c.Board->Video.BlueOn);
  c.Hold(Control::kBomb, 5, 9);
  c.Run(3);
  EXPECT_TRUE(c.Board->Video.BlueOn);  // blue while button 2 is held
  c.Run(5);
  EXPECT_FALSE(c.Board->Video.BlueOn);
}

TEST(SelfTestCartridge, EveryFrameGetsItsNmi) {
  // The frame's work must end before the next NMI, or the game would skip
  // frames: the program's frame counter (work RAM 0x100) counts every one.
  Cartridge c;
  c.StartGame(2);
  c.Hold(Control::kFire, c.Frame(), 100000);
  for (int i = 0; i < 60; i++) c.Hold(Control::kBomb, c.Frame() + 40 * i);
  uint8_t last = c.Board->Ram[0x100];
  int skipped = 0;
  for (int i = 0; i < 2400; i++) {
    c.Run(1);
    skipped += uint8_t(c.Board->Ram[0x100] - last) != 1;
    last = c.Board->Ram[0x100];
  }
  EXPECT_EQ(skipped, 0);
}

// Sends a command straight to the sound board, as the main program does.
void Command(Cartridge& c, uint8_t cmd) {
  c.Board->Sound.WriteCommand(cmd);
  c.Board->Sound.WriteControl(0x08);
  c.Board->Sound.WriteControl(0x00);
}

TEST(SelfTestSound, StaysSilentUntilACommand) {
  Cartridge c;
  c.Run(20);
  for (int chip = 0; chip < 2; chip++) {
    for (int reg = 8; reg <= 10; reg++)
      EXPECT_EQ(c.Board->Sound.Ay[chip].State.Reg[reg] & 0x1F, 0) << chip << " " << reg;
    EXPECT_EQ(c.Board->Sound.Ay[chip].State.Reg[7] & 0x3F, 0x3F);
  }
  // AY 0's ports stay inputs: port A is the command, port B the timer.
  EXPECT_EQ(c.Board->Sound.Ay[0].State.Reg[7] & 0xC0, 0);
  EXPECT_EQ(c.Board->Sound.Filter, 0);
}

TEST(SelfTestSound, EachCommandPlaysOnItsChannels) {
  struct Voice {
    int Chip, Chan;
    bool Tone, Noise, Envelope;
    int Filter;  // the channel's RC filter code
  };
  struct Case {
    uint8_t Cmd;
    const char* Name;
    std::vector<Voice> Voices;
  };
  const Case cases[] = {
      {kSndLaser, "laser", {{0, 0, true, false, false, 0}}},
      {kSndBomb, "bomb", {{0, 1, true, false, false, 2}}},
      {kSndCoin, "coin", {{0, 2, true, false, false, 0}}},
      {kSndHit, "hit", {{1, 0, false, true, true, 1}, {1, 1, true, false, false, 2}}},
      {kSndShipLost,
       "ship lost",
       {{1, 0, false, true, true, 3}, {1, 1, true, false, false, 2}, {1, 2, true, false, false, 1}}},
      {kSndStart, "game start", {{0, 2, true, false, false, 0}, {1, 2, true, false, false, 1}}},
      {kSndThud, "bomb lands", {{1, 0, false, true, true, 3}}},
  };
  // Filter code bit positions: AY 0 A, B, C at 6, 8, 10; AY 1 at 0, 2, 4.
  auto filterOf = [](const board::Board& b, int chip, int chan) {
    int shift = chip == 0 ? 6 + 2 * chan : 2 * chan;
    return (b.Sound.Filter >> shift) & 3;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Cartridge c;
    c.Run(10);
    Command(c, k.Cmd);
    c.Run(3);
    for (const Voice& v : k.Voices) {
      const auto& ay = c.Board->Sound.Ay[v.Chip];
      EXPECT_EQ(!(ay.State.Reg[7] & (1 << v.Chan)), v.Tone) << "chip " << v.Chip << " channel " << v.Chan;
      EXPECT_EQ(!(ay.State.Reg[7] & (8 << v.Chan)), v.Noise) << "chip " << v.Chip << " channel " << v.Chan;
      const uint8_t amp = ay.State.Reg[8 + v.Chan];
      if (v.Envelope) {
        EXPECT_EQ(amp & 0x10, 0x10);
      } else {
        EXPECT_GT(amp & 0x0F, 0);
      }
      EXPECT_EQ(filterOf(*c.Board, v.Chip, v.Chan), v.Filter);
    }
    // Channels not in the sound stay quiet.
    int playing = 0;
    for (int chip = 0; chip < 2; chip++)
      for (int chan = 0; chan < 3; chan++) playing += (c.Board->Sound.Ay[chip].State.Reg[8 + chan] & 0x1F) != 0;
    EXPECT_EQ(playing, int(k.Voices.size()));
    EXPECT_EQ(c.Board->Sound.Ay[0].State.Reg[7] & 0xC0, 0);
  }
}

TEST(SelfTestSound, UnknownCommandsAreIgnored) {
  Cartridge c;
  c.Run(10);
  for (uint8_t cmd : {0x00, 0x08, 0x55, 0xFF}) Command(c, cmd);
  c.Run(5);
  for (int chip = 0; chip < 2; chip++)
    for (int chan = 0; chan < 3; chan++) EXPECT_EQ(c.Board->Sound.Ay[chip].State.Reg[8 + chan] & 0x1F, 0);
}

TEST(SelfTestSound, TheLaserFallsInPitchAtTheTimersPace) {
  // The notes are paced by the timer on AY 0 port B: about 58 steps a
  // second, so a little under one per frame. The laser starts at period 80
  // and adds 16 a step, for ten steps.
  Cartridge c;
  c.Run(10);
  Command(c, kSndLaser);
  c.Run(1);
  auto period = [&] { return c.Board->Sound.Ay[0].State.Reg[0] | (c.Board->Sound.Ay[0].State.Reg[1] & 0x0F) << 8; };
  const int first = period();
  c.Run(6);
  const int steps = (period() - first) / 16;
  EXPECT_GE(steps, 5);
  EXPECT_LE(steps, 6);
  c.Run(8);
  EXPECT_EQ(c.Board->Sound.Ay[0].State.Reg[8] & 0x0F, 0);  // over: silent again
  EXPECT_EQ(c.Board->Sound.Ay[0].State.Reg[7] & 1, 1);
}

}  // namespace
}  // namespace testrom
