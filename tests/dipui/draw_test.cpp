#include <gtest/gtest.h>

#include "art.h"
#include "dipui/palette.h"
#include "dipui/table.h"
#include "rig.h"
#include "support/alloc_counter.h"
#include "support/golden.h"

namespace dipui {
namespace {

using testing::Bounds;
using testing::Count;
using testing::Rig;
using testing::Synthetic;
using video::Rect;

constexpr Rect kWhole{0, 0, 384, 216};

// The state of the golden picture: the machine started with bank 0 at 0x03
// (255 lives, drawn as a warning), bank 1 changed since to 0x0C, and the
// focus on "LIVES".
struct Golden : Rig {
  Golden() : Rig(GameSwitchTable(), {0x03, 0x00}) {
    Banks[1] = 0x0C;
    Screen.Open(5);
  }
};

video::Image Drawn(const Screen& s) {
  video::Image img(384, 216);
  s.Draw(img);
  return img;
}

TEST(Draw, ScreenMatchesGoldenPicture) {
  Golden g;
  const video::Image img = Drawn(g.Screen);
  EXPECT_TRUE(testsupport::MatchesGolden(img, "dip_screen"));
}

// Where the parts of the game's screen stand, measured on the picture.
TEST(Draw, GameScreenLayout) {
  Golden g;
  const video::Image img = Drawn(g.Screen);
  struct Case {
    const char* What;
    Rect Area;
    video::Color Colour;
    Rect Want;
  } cases[] = {
      {"title", {0, 0, 384, 20}, kTitle, {14, 8, 4 * 21 * 2 - 2, 10}},
      {"instructions", {0, 20, 384, 8}, kDim, {14, 22, 4 * 77 - 2, 5}},  // ends in "."
      {"bank 0 heading", {0, 28, 130, 8}, kText, {14, 30, 4 * 16 - 1, 5}},
      {"bank 0 box", {0, 36, 124, 34}, kBankOutline, {14, 38, 106, 30}},
      {"bank 0 numbers", {0, 69, 124, 8}, kText, {24, 70, 15, 5}},
      {"bank 1 heading", {0, 106, 84, 8}, kText, {14, 108, 4 * 16 - 1, 5}},
      {"bank 1 CHANGED", {0, 106, 384, 8}, kWarning, {85, 108, 27, 5}},
      {"bank 1 box", {0, 114, 124, 34}, kBankOutline, {14, 116, 106, 30}},
      {"bank 1 numbers", {0, 147, 124, 8}, kText, {48, 148, 27, 5}},
      {"bank 1 empty slots", {0, 147, 124, 8}, kDim, {24, 150, 87, 1}},
      {"ON", {121, 30, 20, 16}, kLever, {124, 40, 7, 5}},
      {"OFF", {121, 60, 20, 12}, kDim, {124, 61, 11, 5}},
      {"focused LIVES row", {130, 30, 254, 18}, kFocus, {136, 34, 236, 13}},
      {"LIVES name", {136, 34, 60, 13}, kFieldName, {140, 38, 19, 5}},
      {"LIVES label", {200, 34, 80, 13}, kDim, {212, 38, 39, 5}},
      {"LIVES value", {136, 34, 236, 13}, kWarning, {325, 38, 43, 5}},
      {"COINAGE row", {130, 47, 254, 16}, kOutline, {136, 49, 236, 13}},
      {"CABINET value", {280, 64, 90, 13}, kText, {337, 68, 31, 5}},   // COCKTAIL
      {"notes", {136, 78, 248, 40}, kDim, {136, 83, 4 * 58 - 2, 29}},  // the key help is widest
      {"reset hint", {0, 150, 130, 12}, kWarning, {14, 156, 4 * 22 - 1, 5}},
      {"RESET button", {0, 160, 130, 25}, kResetOutline, {14, 164, 112, 18}},
      {"RESET caption", {16, 166, 108, 14}, kLever, {51, 168, 38, 10}},
      {"DEFAULTS and CLOSE", {0, 185, 140, 20}, kOutline, {14, 188, 112, 14}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bounds(img, c.Area, c.Colour), c.Want) << c.What;

  // Bank 0 at 0x03: both levers at the OFF end. Bank 1 at 0x0C: switch 3 ON,
  // switches 4 and 5 OFF.
  struct Lever {
    int P, Bank;
    bool Off;
  } levers[] = {{1, 0, true}, {2, 0, true}, {3, 1, false}, {4, 1, true}, {5, 1, true}};
  for (const Lever& l : levers) {
    const int sy = g.Screen.BankY(l.Bank) + 8;
    const int y = l.Off ? sy + 11 : sy + 2;
    EXPECT_EQ(Bounds(img, {12 * l.P + 8, sy, 10, 22}, kLever), (Rect{12 * l.P + 10, y, 6, 9})) << "switch " << l.P;
  }
}

TEST(Draw, ResetHintBlinksEveryTwentyFrames) {
  Golden g;
  struct Case {
    int64_t Frames;
    bool Shown;
  } cases[] = {{0, true}, {19, true}, {20, false}, {39, false}, {40, true}, {59, true}, {60, false}};
  for (const Case& c : cases) {
    g.Screen.SetFrames(c.Frames);
    EXPECT_EQ(Count(Drawn(g.Screen), {0, 150, 130, 12}, kWarning) > 0, c.Shown) << c.Frames;
  }
  // After a reset nothing is pending: no hint and no "CHANGED", whatever the frame.
  g.Screen.Reset();
  g.Screen.SetFrames(0);
  const video::Image img = Drawn(g.Screen);
  EXPECT_EQ(Count(img, {0, 0, 384, 216}, kWarning), Count(img, {136, 34, 236, 13}, kWarning));
  EXPECT_GT(Count(img, {136, 34, 236, 13}, kWarning), 0);  // the cheat setting still warns
}

TEST(Draw, ChangedMarksOnlyTheBanksThatDiffer) {
  Rig rig(GameSwitchTable(), {0x00, 0x00});
  EXPECT_EQ(Count(Drawn(rig.Screen), kWhole, kWarning), 0);
  rig.Banks[0] = 0x01;
  const video::Image img = Drawn(rig.Screen);
  EXPECT_EQ(Bounds(img, {0, 28, 384, 8}, kWarning), (Rect{85, 30, 27, 5}));
  EXPECT_EQ(Count(img, {0, 106, 384, 8}, kWarning), 0);
}

TEST(Draw, FocusFrameFollowsTheFocus) {
  struct Case {
    int Focus;
    Rect Want;
  } cases[] = {
      {-1, {}},
      {11, {}},  // beyond the last hit: no focus
      {0, {19, 41, 12, 24}},
      {4, {67, 119, 12, 24}},
      {7, {136, 64, 236, 13}},
      {8, {14, 164, 112, 18}},
      {9, {14, 188, 54, 14}},
      {10, {72, 188, 54, 14}},
  };
  for (const Case& c : cases) {
    Rig rig(GameSwitchTable(), {0x00, 0x00});
    rig.Screen.Open(c.Focus);
    const video::Image img = Drawn(rig.Screen);
    // The title shares the focus colour; look below it.
    EXPECT_EQ(Bounds(img, {0, 24, 384, 192}, kFocus), c.Want) << c.Focus;
    if (c.Focus != 8) {
      EXPECT_EQ(img.Get(14, 164), kResetOutline) << c.Focus;
    }
    if (c.Focus != 5) {
      EXPECT_EQ(img.Get(136, 34), kOutline) << c.Focus;
    }
    if (c.Focus != 10) {
      EXPECT_EQ(img.Get(72, 188), kOutline) << c.Focus;
    }
  }
}

TEST(Draw, ManyBanksAndFieldsStayInsideThePicture) {
  // Thirteen fields squeeze the rows to 11 pixels, leaving the notes room
  // from y 181: four lines fit, and nothing is drawn past y 208.
  SwitchTable table = Synthetic(2, 13);
  table.Notes = {"N1", "N2", "N3", "N4", "N5"};
  Rig rig(table, {0x00, 0x00});
  video::Image img = Drawn(rig.Screen);
  EXPECT_EQ(Bounds(img, {136, 178, 248, 38}, kDim), (Rect{136, 181, 7, 29}));

  // Three banks pack at 45-pixel steps with 26-pixel boxes, their slots 6
  // pixels into the area; RESET moves down to 172.
  SwitchTable three = Synthetic(3, 3);
  Rig rig3(three, {0x00, 0x00, 0xFF});
  img = Drawn(rig3.Screen);
  EXPECT_EQ(Bounds(img, {0, 120, 124, 40}, kBankOutline), (Rect{14, 128, 106, 26}));
  EXPECT_EQ(Bounds(img, {20, 120, 10, 40}, kSlot), (Rect{20, 130, 10, 22}));
  EXPECT_EQ(Bounds(img, {20, 120, 10, 40}, kLever), (Rect{22, 141, 6, 9}));  // bit 0 of 0xFF: OFF
  EXPECT_EQ(Bounds(img, {0, 165, 130, 25}, kResetOutline), (Rect{14, 172, 112, 18}));
}

TEST(Draw, EntryButton) {
  const Rect r{3, 197, 73, 16};
  struct Case {
    std::vector<uint8_t> Banks;
    bool Reset, Hover, Active;
    video::Color Fill, Outline, Caption;
    Rect Text;
  } cases[] = {
      {{0x00, 0x00}, false, false, false, kRowFill, kOutline, kText, {16, 202, 47, 5}},
      {{0x00, 0x00}, false, true, false, kRowFill, kFocus, kText, {16, 202, 47, 5}},
      // Off the factory values: " *", pending or already applied.
      {{0x00, 0x08}, false, false, false, kRowFill, kOutline, kText, {12, 202, 55, 5}},
      {{0x01, 0x00}, true, false, false, kRowFill, kOutline, kText, {12, 202, 55, 5}},
      // While a game runs: dimmed, hover or not.
      {{0x00, 0x00}, false, true, true, kIdleFill, kIdleOutline, kIdleCaption, {16, 202, 47, 5}},
      {{0xFF, 0x00}, false, false, true, kIdleFill, kIdleOutline, kIdleCaption, {12, 202, 55, 5}},
  };
  for (const Case& c : cases) {
    Rig rig(GameSwitchTable(), {0x00, 0x00});
    rig.Banks = c.Banks;
    if (c.Reset) rig.Screen.Reset();
    video::Image img(384, 216);
    rig.Screen.DrawButton(img, r, c.Hover, c.Active);
    EXPECT_EQ(Bounds(img, kWhole, c.Outline), r);
    EXPECT_EQ(img.Get(5, 199), c.Fill);
    EXPECT_EQ(Bounds(img, kWhole, c.Caption), c.Text);
  }
}

TEST(Draw, DrawingAllocatesNothing) {
  Golden g;
  video::Image img(384, 216);
  const uint64_t before = testsupport::Allocations();
  g.Screen.Draw(img);
  g.Screen.DrawButton(img, {3, 197, 73, 16}, true, false);
  EXPECT_EQ(testsupport::Allocations() - before, 0u);
}

}  // namespace
}  // namespace dipui
