/*
 * Checks how the screen turns clicks, hovers and focus moves into writes of the switch bytes and
 * calls to its host. Most tests build a Rig, which holds the bytes and records in order what the
 * screen asked for. ClickAt finds a hit by position, focuses it and acts on it, while Open with a
 * number and then Activate reaches the same action without a position. Focus numbers are indices
 * into Hits(), so the order there underlies the other tests. BootBanks is a snapshot taken at
 * construction and again by Reset, and Pending compares the current bytes with it.
 */
#include "dipui/screen.h"

#include <gtest/gtest.h>

#include "dipui/table.h"
#include "rig.h"
#include "support/focus_moves.h"

namespace dipui {
namespace {

using testing::Rig;
using testing::Synthetic;
using Calls = std::vector<std::string>;

// The bytes differ from the all-zero defaults but equal the snapshot just taken, so AtDefaults and
// Pending are both false. The rig records writes but not reads, so empty Calls means only that
// nothing was written or announced.
TEST(Screen, ConstructorReadsBootAndStartsClosedWithoutFocus) {
  Rig rig(GameSwitchTable(), {0x03, 0x0C});
  EXPECT_EQ(rig.Screen.BootBanks(), (std::vector<uint8_t>{0x03, 0x0C}));
  EXPECT_FALSE(rig.Screen.IsOpen());
  EXPECT_EQ(rig.Screen.Focus(), -1);
  EXPECT_EQ(rig.Screen.Frames(), 0);
  EXPECT_FALSE(rig.Screen.Pending());
  EXPECT_FALSE(rig.Screen.AtDefaults());
  EXPECT_TRUE(rig.Calls.empty());
}

// Only wired switches give hits: bits 0 and 1 of bank 0, then bits 1 to 3 of bank 1. Each area is
// 40 high, reaching past the 30-pixel box to take in the numbers below it. Switch 1 is 17 wide
// instead of 12 because its area starts at the box's left edge.
TEST(Screen, GameHitsInFocusOrder) {
  Rig rig(GameSwitchTable(), {0, 0});
  const std::vector<Hit> want = {
      {{14, 38, 17, 40}, HitKind::kSwitch, 0, 0, 0},    {{31, 38, 12, 40}, HitKind::kSwitch, 0, 1, 0},
      {{43, 116, 12, 40}, HitKind::kSwitch, 1, 1, 0},   {{55, 116, 12, 40}, HitKind::kSwitch, 1, 2, 0},
      {{67, 116, 12, 40}, HitKind::kSwitch, 1, 3, 0},   {{136, 34, 236, 13}, HitKind::kSetting, 0, 0, 0},
      {{136, 49, 236, 13}, HitKind::kSetting, 0, 0, 1}, {{136, 64, 236, 13}, HitKind::kSetting, 0, 0, 2},
      {{14, 164, 112, 18}, HitKind::kReset, 0, 0, 0},   {{14, 188, 54, 14}, HitKind::kDefaults, 0, 0, 0},
      {{72, 188, 54, 14}, HitKind::kClose, 0, 0, 0},
  };
  EXPECT_EQ(rig.Screen.Hits(), want);
}

// Left and top edges belong to a hit, right and bottom edges do not. Switch 1 covers x 14 to 30
// (14 + 17 = 31), so x 31 is already switch 2, and no point falls to two neighbours.
TEST(Screen, AtFindsHitsByTheirEdges) {
  Rig rig(GameSwitchTable(), {0, 0});
  struct Case {
    int X, Y, Want;
  } cases[] = {
      {14, 38, 0},    {30, 77, 0},    {31, 38, 1},   {42, 77, 1},    {43, 38, -1},  // bank 0 has no switch 3
      {13, 50, -1},   {14, 78, -1},   {14, 37, -1},  {43, 116, 2},   {78, 155, 4},  {79, 120, -1},
      {136, 34, 5},   {371, 46, 5},   {372, 34, -1}, {200, 47, -1},  {200, 49, 6},  {200, 76, 7},
      {14, 164, 8},   {125, 181, 8},  {67, 190, 9},  {68, 190, -1},  {71, 190, -1}, {72, 188, 10},
      {125, 201, 10}, {125, 202, -1}, {0, 0, -1},    {383, 215, -1}, {-5, -5, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(rig.Screen.At(c.X, c.Y), c.Want) << c.X << "," << c.Y;
}

TEST(Screen, ClickingSwitchOneFlipsBitZeroOfTheFirstBank) {
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  ASSERT_TRUE(rig.Screen.ClickAt(20, 50));
  EXPECT_EQ(rig.Screen.Focus(), 0);
  EXPECT_EQ(rig.Banks, (std::vector<uint8_t>{0x01, 0x00}));
  EXPECT_EQ(GameSwitchTable().Fields[0].Describe(rig.Banks[0]), "4");
  EXPECT_TRUE(rig.Screen.Pending());
  // The byte is written before the host is told of the change, so a host that reads the banks in
  // SwitchesChanged sees the new value.
  EXPECT_EQ(rig.Calls, (Calls{"set 0 01", "changed"}));

  // Flipping it back clears the pending change: only values are compared.
  rig.Screen.Activate();
  EXPECT_EQ(rig.Banks[0], 0x00);
  EXPECT_FALSE(rig.Screen.Pending());
  // Flipping back counts as a change too, although the byte ends where it started.
  EXPECT_EQ(rig.Changed, 2);
}

// Hits 2, 3 and 4 toggle bits 1, 2 and 3: 0xF0 becomes 0xF2, 0xF6 and then 0xFE. Bit 0 and the
// high half, which have no switch in this bank, stay as they were.
TEST(Screen, SwitchesOfTheSecondBankFlipTheirOwnBits) {
  Rig rig(GameSwitchTable(), {0x00, 0xF0});
  for (int hit : {2, 3, 4}) {
    rig.Screen.Open(hit);
    rig.Screen.Activate();
  }
  EXPECT_EQ(rig.Banks, (std::vector<uint8_t>{0x00, 0xFE}));
}

// Each click steps a field to its next setting, wrapping, and leaves the
// bank's other bits as they were.
TEST(Screen, FieldClicksCycleSettingsKeepingOtherBits) {
  struct Case {
    int Hit;
    int Bank;
    uint8_t Start;
    std::vector<uint8_t> Seen;
  } cases[] = {
      {5, 0, 0x00, {0x01, 0x02, 0x03, 0x00}},
      {5, 0, 0xFC, {0xFD, 0xFE, 0xFF, 0xFC}},
      {6, 1, 0x00, {0x02, 0x04, 0x06, 0x00}},
      {6, 1, 0xF9, {0xFB, 0xFD, 0xFF, 0xF9}},
      {7, 1, 0x00, {0x08, 0x00}},
      {7, 1, 0xF7, {0xFF, 0xF7}},
  };
  for (const Case& c : cases) {
    Rig rig(GameSwitchTable(), {0x5A, 0x5A});
    // The byte is set behind the screen's back, so the click has to work from what the host holds
    // now and not from the 0x5A read at construction.
    rig.Banks[c.Bank] = c.Start;
    // The table has two banks, so 1 - Bank is the other one; a click on a field must not touch it.
    const uint8_t other = rig.Banks[1 - c.Bank];
    std::vector<uint8_t> seen;
    for (size_t i = 0; i < c.Seen.size(); ++i) {
      rig.Screen.Open(c.Hit);
      rig.Screen.Activate();
      seen.push_back(rig.Banks[c.Bank]);
    }
    EXPECT_EQ(seen, c.Seen) << "hit " << c.Hit << " from " << int(c.Start);
    EXPECT_EQ(rig.Banks[1 - c.Bank], other);
    EXPECT_EQ(rig.Changed, static_cast<int>(c.Seen.size()));
  }

  // LIVES from 0x00 reads 4, 5, 255 (CHEAT) and 3 again.
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    rig.Screen.ClickAt(200, 40);
    names.push_back(GameSwitchTable().Fields[0].Describe(rig.Banks[0]));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"4", "5", "255 (CHEAT)", "3"}));
}

// Settings are stepped in the order they are listed, not by value. The masked value 3 matches
// none, so the first click picks TWO: 0xF3 with its low bits cleared is 0xF0, plus 2 gives 0xF2.
// Then ONE gives 0xF1, and the next click wraps to TWO.
TEST(Screen, FieldWithoutAMatchingSettingStepsToTheFirst) {
  SwitchTable table{.Title = "T",
                    .Banks = {{.Name = "B", .Port = "P", .Default = 0, .Switch = {1, 2, 0, 0, 0, 0, 0, 0}}},
                    .Fields = {{.Bank = 0,
                                .Mask = 0x03,
                                .Name = "F",
                                .Settings = {{0x02, "TWO", false}, {0x01, "ONE", false}},
                                .Other = ""}},
                    .Notes = {}};
  Rig rig(table, {0xF3});
  // Click is given a hit made by hand with an empty area: it acts on the kind and the indices, so
  // no position is needed.
  rig.Screen.Click({.Area = {}, .Kind = HitKind::kSetting, .Field = 0});
  EXPECT_EQ(rig.Banks[0], 0xF2);
  rig.Screen.Click({.Area = {}, .Kind = HitKind::kSetting, .Field = 0});
  EXPECT_EQ(rig.Banks[0], 0xF1);
  rig.Screen.Click({.Area = {}, .Kind = HitKind::kSetting, .Field = 0});
  EXPECT_EQ(rig.Banks[0], 0xF2);
}

TEST(Screen, DefaultsWritesEveryBankOnceAndWaitsForReset) {
  // Already at the defaults: every bank is still written.
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  ASSERT_TRUE(rig.Screen.ClickAt(40, 195));
  EXPECT_EQ(rig.Screen.Focus(), 9);
  // Both banks are written before the single "changed", so the host is told once, after the whole
  // set is in place.
  EXPECT_EQ(rig.Calls, (Calls{"set 0 00", "set 1 00", "changed", "say FACTORY SETTINGS"}));

  // From changed values: Boot is left alone, so the change is pending.
  Rig changed(GameSwitchTable(), {0x03, 0x0E});
  changed.Screen.Click({.Area = {}, .Kind = HitKind::kDefaults});
  EXPECT_EQ(changed.Banks, (std::vector<uint8_t>{0x00, 0x00}));
  EXPECT_EQ(changed.Screen.BootBanks(), (std::vector<uint8_t>{0x03, 0x0E}));
  EXPECT_TRUE(changed.Screen.Pending());
  EXPECT_TRUE(changed.Screen.AtDefaults());
  EXPECT_EQ(changed.Changed, 1);

  // Without the optional calls nothing is missed.
  testing::BanksOnly host;
  // Read must be set before the screen is built, because the constructor reads the banks through
  // it and calling an empty std::function throws.
  host.Read = [&](int b) { return changed.Banks[b]; };
  // The banks already hold zero here, so storing one more than the value given is what makes a
  // write of the default visible, as 0x01.
  host.Write = [&](int b, uint8_t v) { changed.Banks[b] = v + 1; };
  Screen bare(GameSwitchTable(), &host);
  bare.Click({.Area = {}, .Kind = HitKind::kDefaults});
  EXPECT_EQ(changed.Banks, (std::vector<uint8_t>{0x01, 0x01}));
}

TEST(Screen, ResetRestartsThenSnapshotsThenSays) {
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  rig.Banks = {0x02, 0x08};
  // The machine restart comes first: whatever it leaves is the new snapshot.
  rig.OnReset = [&] { rig.Banks[1] = 0x0A; };
  ASSERT_TRUE(rig.Screen.ClickAt(70, 170));
  EXPECT_EQ(rig.Screen.Focus(), 8);
  EXPECT_EQ(rig.Calls, (Calls{"reset", "say MACHINE RESET"}));
  EXPECT_EQ(rig.Screen.BootBanks(), (std::vector<uint8_t>{0x02, 0x0A}));
  EXPECT_FALSE(rig.Screen.Pending());
  // A reset is not reported as a change of switches, even though this restart altered a byte.
  EXPECT_EQ(rig.Changed, 0);

  // Only the switch bytes: the snapshot is still taken.
  std::vector<uint8_t> banks = {0x00, 0x00};
  testing::BanksOnly host;
  host.Read = [&](int b) { return banks[b]; };
  host.Write = [&](int b, uint8_t v) { banks[b] = v; };
  Screen bare(GameSwitchTable(), &host);
  bare.ClickAt(20, 50);
  EXPECT_TRUE(bare.Pending());
  bare.Reset();
  EXPECT_FALSE(bare.Pending());
  EXPECT_EQ(bare.BootBanks(), (std::vector<uint8_t>{0x01, 0x00}));
}

TEST(Screen, CloseButtonClosesOnly) {
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  rig.Screen.Open();
  ASSERT_TRUE(rig.Screen.ClickAt(72, 188));
  EXPECT_FALSE(rig.Screen.IsOpen());
  // Closing leaves the focus on the button that was clicked.
  EXPECT_EQ(rig.Screen.Focus(), 10);
  EXPECT_TRUE(rig.Calls.empty());

  // A kind the screen does not know does nothing.
  rig.Screen.Open();
  rig.Screen.Click({.Area = {}, .Kind = static_cast<HitKind>(7)});
  EXPECT_TRUE(rig.Screen.IsOpen());
  EXPECT_TRUE(rig.Calls.empty());
}

TEST(Screen, MoveWraps) {
  const int items = static_cast<int>(Rig(GameSwitchTable(), {0, 0}).Screen.Hits().size());
  ASSERT_EQ(items, 11);
  std::vector<testsupport::FocusMove> moves = testsupport::FocusMoves(items);
  // The screen keeps a focus past its items as it is given; a step wraps it.
  moves.push_back({"from past the last item", 20, +1, 10});
  // A negative focus counts as none, one step before item 0, so -7 and one step give 0. A plain
  // remainder of -6 by 11 would give 5. Past the end the remainder does apply: 20 + 1 = 21, and 21
  // mod 11 is 10.
  moves.push_back({"from below none", -7, +1, 0});
  for (const testsupport::FocusMove& move : moves) {
    SCOPED_TRACE(move.Name);
    Rig rig(GameSwitchTable(), {0, 0});
    rig.Screen.Open(move.From);
    rig.Screen.Move(move.Steps);
    EXPECT_EQ(rig.Screen.Focus(), move.Want);
  }
}

// The point (100, 100) lies between the two banks and (300, 150) below the last field, so neither
// is on a hit. Hovering over a hit, as at (60, 120), moves the focus but does not act on it.
TEST(Screen, ClickAtAndHoverOutsideKeepTheFocus) {
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  rig.Screen.Open(6);
  EXPECT_FALSE(rig.Screen.ClickAt(100, 100));
  rig.Screen.Hover(300, 150);
  EXPECT_EQ(rig.Screen.Focus(), 6);
  EXPECT_TRUE(rig.Calls.empty());
  rig.Screen.Hover(60, 120);
  EXPECT_EQ(rig.Screen.Focus(), 3);
  EXPECT_TRUE(rig.Calls.empty());
}

TEST(Screen, ActivateWithoutAValidFocusDoesNothing) {
  // The game's hits run from 0 to 10, so 11 is the first index past them.
  for (int focus : {-1, 11, 50}) {
    Rig rig(GameSwitchTable(), {0x00, 0x00});
    rig.Screen.Open(focus);
    rig.Screen.Activate();
    EXPECT_TRUE(rig.Calls.empty()) << focus;
    EXPECT_TRUE(rig.Screen.IsOpen()) << focus;
    EXPECT_EQ(rig.Screen.Focus(), focus);
  }
}

TEST(Screen, WithoutAHostBanksReadAllOnesAndWritesAreDropped) {
  Screen s(GameSwitchTable(), nullptr);
  EXPECT_EQ(s.BootBanks(), (std::vector<uint8_t>{0xFF, 0xFF}));
  EXPECT_FALSE(s.AtDefaults());
  // Both the snapshot and the current bytes read as 0xFF, so nothing is pending.
  EXPECT_FALSE(s.Pending());
  s.ClickAt(20, 50);
  s.Activate();
  s.Click({.Area = {}, .Kind = HitKind::kDefaults});
  s.Reset();
  // The focus comes from ClickAt on switch 1; Click and Reset, called directly, do not move it.
  EXPECT_EQ(s.Focus(), 0);
}

// The label is built from switch numbers, not bit positions. Bits 3 and 4 are switches 4 and 7
// here, giving "4..7", while bits 4 and 7 are switches 7 and 8, neighbours joined by a comma.
TEST(Screen, SwitchRangeLabels) {
  SwitchTable table{.Title = "T",
                    .Banks = {{.Name = "SW A", .Port = "P", .Default = 0, .Switch = {1, 2, 3, 4, 7, 0, 0, 8}}},
                    .Fields = {},
                    .Notes = {}};
  Rig rig(table, {0});
  struct Case {
    uint8_t Mask;
    std::string Want;
  } cases[] = {
      {0x01, "SW A-1"},
      {0x03, "SW A-1,2"},
      {0x0F, "SW A-1..4"},
      {0x05, "SW A-1..3"},  // the range names the ends, gaps or not
      {0x18, "SW A-4..7"},
      {0x90, "SW A-7,8"},
      // Bits without a switch name none: the range covers the wired ones.
      {0x60, "SW A"},
      {0x21, "SW A-1"},
      {0x00, "SW A"},
  };
  for (const Case& c : cases) {
    Field f{.Bank = 0, .Mask = c.Mask, .Name = "F", .Settings = {{0, "X", false}}, .Other = ""};
    EXPECT_EQ(rig.Screen.SwitchRange(f), c.Want) << int(c.Mask);
  }

  Rig game(GameSwitchTable(), {0, 0});
  std::vector<std::string> labels;
  for (const Field& f : GameSwitchTable().Fields) labels.push_back(game.Screen.SwitchRange(f));
  EXPECT_EQ(labels, (std::vector<std::string>{"SW IN1-1,2", "SW IN2-3,4", "SW IN2-5"}));
}

// The expected row heights fit 150 divided by the number of fields, rounded down and held between
// 11 and 15: 11 fields give 13, and 40 still give 11. From three banks on, the step between banks
// drops from 78 to 45.
TEST(Screen, MetricsForManyFieldsAndBanks) {
  struct Case {
    int Banks, Fields;
    int RowH, BankY2, BodyH, ResetY;
  } cases[] = {
      {1, 1, 15, 34 + 156, 30, 164},  {2, 10, 15, 34 + 156, 30, 164}, {2, 11, 13, 34 + 156, 30, 164},
      {2, 12, 12, 34 + 156, 30, 164}, {2, 13, 11, 34 + 156, 30, 164}, {2, 40, 11, 34 + 156, 30, 164},
      {3, 3, 15, 34 + 90, 26, 172},   {4, 0, 15, 34 + 90, 26, 172},
  };
  for (const Case& c : cases) {
    const SwitchTable table = Synthetic(c.Banks, c.Fields);
    Screen s(table, nullptr);
    EXPECT_EQ(s.RowH(), c.RowH) << c.Banks << "/" << c.Fields;
    // Bank 2 is asked for even when the table has fewer banks, since its position follows from the
    // step alone: 34 + 2 * 78, or 34 + 2 * 45.
    EXPECT_EQ(s.BankY(2), c.BankY2) << c.Banks << "/" << c.Fields;
    EXPECT_EQ(s.BankBodyH(), c.BodyH) << c.Banks << "/" << c.Fields;
    EXPECT_EQ(s.ResetY(), c.ResetY) << c.Banks << "/" << c.Fields;

    // The hits follow: 8 switches a bank tiling x 14 to 119, a row per field,
    // the three buttons last.
    const std::vector<Hit> hits = s.Hits();
    ASSERT_EQ(hits.size(), static_cast<size_t>(8 * c.Banks + c.Fields + 3));
    const int last = c.Banks - 1;
    // Every bank of the synthetic table has all eight switches wired, so a bank's hits start at
    // eight times its index.
    const Hit& first = hits[8 * last];
    const Hit& eighth = hits[8 * last + 7];
    EXPECT_EQ(first.Area, (video::Rect{14, s.BankY(last) + 4, 17, c.BodyH + 10}));
    EXPECT_EQ(eighth.Area, (video::Rect{103, s.BankY(last) + 4, 17, c.BodyH + 10}));
    // Without fields this index would fall on the last bank's eighth switch instead of a row.
    if (c.Fields > 0) {
      EXPECT_EQ(hits[8 * c.Banks + c.Fields - 1].Area,
                (video::Rect{136, 34 + c.RowH * (c.Fields - 1), 236, c.RowH - 2}));
    }
    EXPECT_EQ(hits[hits.size() - 3].Area, (video::Rect{14, c.ResetY, 112, 18}));
    EXPECT_EQ(hits[hits.size() - 1].Area, (video::Rect{72, c.ResetY + 24, 54, 14}));
    // The widths 17 + 6 * 12 + 17 make 106, the full span from 14 to 119, so a click anywhere
    // along the box finds a switch.
    for (int x = 14; x < 120; ++x) EXPECT_GE(s.At(x, s.BankY(0) + 10), 0) << "gap at x " << x;
  }
}

}  // namespace
}  // namespace dipui
