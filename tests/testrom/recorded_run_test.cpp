// Input recordings of the self-test game, kept in recordings/, played back
// through the whole cabinet: the picture and the sound at chosen ticks must
// have the CRC-32s in the table below. A replay compared only with its own
// live run passes a change that moves both alike (a CPU flag, an AY step, a
// sprite's priority); these catch it, since the numbers were taken once.
//
// The recordings were made on the self-test ROM set, which the build makes
// from testrom/ (its bytes follow from the sources), with raidline-headless
// from the build folder:
//
//   raidline-headless --plus --frames 600 --key Digit5@31 --key Digit1@61
//     --key Z@191-537 --key ArrowUp@300-340 --key X@359 --key X@421 --key X@500
//     --record tests/testrom/recordings/game.rec build/testrom/raidline-selftest.zip
//
//   raidline-headless --plus --frames 720 --key Digit5@31 --key Digit1@61
//     --key Z@191-537 --key X@359 --key X@421 --key X@500 --key F10@250
//     --key K@260 --key K@262 --key F10@270 --key Backquote@300-330
//     --key Backspace@400-430 --key F2@450 --key F4@520 --key F3@600
//     --key Tab@640 --click 450,120@650 --key Tab@660
//     --record tests/testrom/recordings/controls.rec build/testrom/raidline-selftest.zip
//
// The first is a game: a coin, start, the laser held, the ship moved, three
// bombs. The second adds pause and frame advance, fast-forward, a rewind, a
// save and a load, a reset and a DIP switch flipped. Remake them when a
// change to the machine is meant to change what it shows or plays, or when
// the recording format changes; a failing run prints its whole table, ready
// to paste here in place of the old one after a look at the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/checksum.h"
#include "harness.h"

namespace cabinet::testing {
namespace {

// The picture and all the sound up to the end of a tick (counted from 0, as
// the fake input counts them: tick T of raidline-headless is T - 1 here).
// The table holds every 60th tick and the last.
struct TickCheck {
  int Tick;
  uint32_t Picture;  // CRC-32 of the last picture drawn, before scaling
  uint32_t Sound;    // CRC-32 of everything the player pulled from tick 0 on

  bool operator==(const TickCheck&) const = default;
};

std::string Row(const TickCheck& check) {
  char row[64];
  std::snprintf(row, sizeof row, "{%d, 0x%08X, 0x%08X}", check.Tick, check.Picture, check.Sound);
  return row;
}

void PrintTo(const TickCheck& check, std::ostream* out) { *out << Row(check); }

struct Recording {
  const char* Name;  // the file in recordings/
  std::vector<TickCheck> Checks;
};

const Recording kRecordings[] = {
    {"game.rec",
     {
         {0, 0xF7E6AC81, 0xCB7B98A6},
         {60, 0x6A5E7310, 0x654A7B6C},
         {120, 0xA92E7487, 0xCFF983CD},
         {180, 0x48C97DAC, 0x4B588E25},
         {240, 0x72043111, 0x02161F5A},
         {300, 0x45572EC4, 0x3E4EEDD4},
         {360, 0x6AC73592, 0x4B459342},
         {420, 0x45600D37, 0x922B1057},
         {480, 0x79C1863B, 0xE2595268},
         {540, 0xDB5420B7, 0x977E58C1},
         {599, 0x203C2CE3, 0x0EC5D0A7},
     }},
    {"controls.rec",
     {
         {0, 0xF7E6AC81, 0xCB7B98A6},
         {60, 0x6A5E7310, 0x654A7B6C},
         {120, 0xA92E7487, 0xCFF983CD},
         {180, 0x48C97DAC, 0x4B588E25},
         {240, 0x72043111, 0x02161F5A},
         {300, 0x86E4E12F, 0x0CA77C98},
         {360, 0x993FF030, 0x679A90A9},
         {420, 0x5A626631, 0x016104D7},
         {480, 0x6BC3002A, 0x1AA227BB},
         {540, 0x78BC6EBC, 0xEBD8EA5C},
         {600, 0x6147EA95, 0xDB615861},
         {660, 0xC471F2B1, 0xB40F0183},
         {719, 0x29725A30, 0x147C214F},
     }},
};

// Plays the recording back in the portrait view (the board's own picture,
// without the statistics panels) and takes its table.
std::vector<TickCheck> Play(const std::string& path) {
  Rig rig;
  rig.Build(CabinetOptions{.ZipPaths = {RAIDLINE_TESTROM_ZIP}, .View = StartView::kClassic, .ReplayPath = path});
  std::vector<TickCheck> checks;
  if (!rig.Cabinet) return checks;
  uint32_t sound = 0;
  TickCheck last{};
  for (int tick = 0;; tick++) {
    const platform::UpdateResult step = rig.Tick();
    EXPECT_TRUE(step.has_value()) << step.error().Message;
    if (!step || *step != platform::Step::kContinue) break;
    sound = common::Crc32(rig.Sound(tick), sound);
    last = TickCheck{tick, common::Crc32(rig.Picture().Pix), sound};
    if (tick % 60 == 0) checks.push_back(last);
  }
  if (last.Tick % 60 != 0) checks.push_back(last);
  return checks;
}

TEST(RecordedRun, PicturesAndSoundAreAsTheyWere) {
  for (const Recording& recording : kRecordings) {
    SCOPED_TRACE(recording.Name);
    const std::vector<TickCheck> checks = Play(std::string(RAIDLINE_RECORDINGS) + "/" + recording.Name);
    ASSERT_FALSE(checks.empty());
    for (size_t i = 0; i < std::min(checks.size(), recording.Checks.size()); i++) {
      EXPECT_EQ(checks[i], recording.Checks[i]);
    }
    EXPECT_EQ(checks.back().Tick, recording.Checks.empty() ? -1 : recording.Checks.back().Tick)
        << "the recording plays as many ticks as it has";
    if (checks != recording.Checks) {
      std::string table;
      for (const TickCheck& check : checks) table += "          " + Row(check) + ",\n";
      ADD_FAILURE() << "this run's table for " << recording.Name << ":\n" << table;
    }
  }
}

}  // namespace
}  // namespace cabinet::testing
