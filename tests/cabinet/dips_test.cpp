// The DIP-switch screen as the Cabinet drives it: opening and closing, focus
// by keys, pad and mouse, clicks and touches, the button on the landscape
// picture, and what the board sees meanwhile.

#include <gtest/gtest.h>

#include "harness.h"
#include "stats/tracker.h"

namespace cabinet::testing {
namespace {

using platform::Key;
using platform::Step;

// A surface position over the DIP button, at scale 3 with no offset (the
// landscape picture in the 1152 x 648 default surface).
constexpr platform::Point kOverButton{3 * 10 + 1, 3 * 200 + 1};

TEST(DipScreen, OpensAndClosesByEveryWay) {
  struct Case {
    const char* Name;
    std::function<void(platform::fake::Input&)> Open;   // in tick 2
    std::function<void(platform::fake::Input&)> Close;  // in tick 5
    int Focus;
  };
  using In = platform::fake::Input;
  const Case cases[] = {
      {"Tab, Tab", [](In& i) { i.HoldKey(Key::kTab, 2); }, [](In& i) { i.HoldKey(Key::kTab, 5); }, -1},
      {"Tab, Escape", [](In& i) { i.HoldKey(Key::kTab, 2); }, [](In& i) { i.HoldKey(Key::kEscape, 5); }, -1},
      {"left stick twice", [](In& i) { i.HoldButton(0, platform::kStickLeft, 2, 3); },
       [](In& i) { i.HoldButton(0, platform::kStickLeft, 5, 5); }, 0},
      {"Tab, pad B", [](In& i) { i.HoldKey(Key::kTab, 2); }, [](In& i) { i.HoldButton(0, platform::kButtonB, 5, 5); },
       -1},
      {"button click, Tab", [](In& i) { i.Click(kOverButton.X, kOverButton.Y, 2); },
       [](In& i) { i.HoldKey(Key::kTab, 5); }, -1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    tc.Open(rig.Platform.Input);
    tc.Close(rig.Platform.Input);
    rig.Build();
    rig.RunThrough(1);
    EXPECT_FALSE(rig.View().DipOpen);
    rig.RunThrough(2);
    EXPECT_TRUE(rig.View().DipOpen);
    EXPECT_EQ(rig.View().DipFocus, tc.Focus);
    EXPECT_EQ(rig.Platform.Surface.LastW, 384);
    rig.RunThrough(4);
    EXPECT_TRUE(rig.View().DipOpen);
    rig.RunThrough(5);
    EXPECT_FALSE(rig.View().DipOpen);
  }
}

TEST(DipScreen, EscapeClosesFirstAndQuitsSecond) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kTab, 1);
  rig.Platform.Input.HoldKey(Key::kEscape, 3);
  rig.Platform.Input.HoldKey(Key::kEscape, 5);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_FALSE(rig.View().DipOpen);
  auto r = rig.Tick();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, Step::kTerminate);
}

TEST(DipScreen, BHeldWhileTabOpensClosesItNextTick) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kTab, 2);
  rig.Platform.Input.HoldButton(0, platform::kButtonB, 0, 10);
  rig.Build();
  rig.RunThrough(2);
  EXPECT_TRUE(rig.View().DipOpen);
  EXPECT_EQ(rig.Board().In0, 0xFD) << "the opening tick still delivers the controls";
  rig.RunThrough(3);
  EXPECT_FALSE(rig.View().DipOpen);
}

TEST(DipScreen, TheBoardRunsWithoutControlsAndTheCoinPulseWaits) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kDigit5, 0);
  rig.Platform.Input.HoldKey(Key::kTab, 1);
  rig.Platform.Input.HoldKey(Key::kZ, 0, 20);
  rig.Platform.Input.HoldKey(Key::kL, 3);
  rig.Platform.Input.HoldKey(Key::kP, 3);
  rig.Platform.Input.HoldKey(Key::kEscape, 5);
  rig.Build();
  rig.RunThrough(1);  // the pulse's second tick, then the screen opens
  EXPECT_EQ(rig.Board().In0, 0x77);
  for (int t = 2; t <= 5; t++) {
    const uint64_t frames = rig.Board().Frames;
    rig.RunThrough(t);
    EXPECT_EQ(rig.Board().Frames, frames + 1) << "tick " << t;
    EXPECT_EQ(rig.Board().In0, 0xFF) << "tick " << t;
    EXPECT_TRUE(rig.Platform.Window.CursorVisible);
  }
  EXPECT_EQ(rig.View().View, Orientation::kLandscape) << "L does nothing on the screen";
  EXPECT_TRUE(rig.View().Plus) << "nor does P";
  rig.RunThrough(7);  // the pulse's last two ticks
  EXPECT_EQ(rig.Board().In0, 0x77);
  rig.RunThrough(8);
  EXPECT_EQ(rig.Board().In0, 0xF7);
}

TEST(DipScreen, KeysAndPadStepTheFocusOncePerPress) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kTab, 1);
  rig.Platform.Input.HoldButton(0, platform::kDpadLeft, 0, 3);  // held while opening: not a fresh press
  rig.Platform.Input.HoldKey(Key::kArrowRight, 4, 8);           // from none to the first item, once
  rig.Platform.Input.HoldKey(Key::kArrowDown, 10);
  rig.Platform.Input.HoldKey(Key::kArrowUp, 11);
  rig.Platform.Input.HoldButton(0, platform::kDpadDown, 12, 14);
  rig.Platform.Input.SetAxis(0, 1, -0.8, 15, 16);  // stick up
  rig.Build();
  const std::pair<int, int> want[] = {{3, -1}, {8, 0}, {10, 1}, {11, 0}, {14, 1}, {16, 0}};
  for (auto [tick, focus] : want) {
    rig.RunThrough(tick);
    EXPECT_EQ(rig.View().DipFocus, focus) << "after tick " << tick;
  }
}

TEST(DipScreen, EnterSpaceAndPadAActivateTheFocus) {
  Rig rig;
  rig.Platform.Input.HoldButton(0, platform::kStickLeft, 1, 1);  // opens on the first switch
  rig.Platform.Input.HoldKey(Key::kEnter, 3);
  rig.Platform.Input.HoldKey(Key::kSpace, 5);
  rig.Platform.Input.HoldButton(0, platform::kButtonA, 7, 9);
  rig.Build();
  rig.RunThrough(2);
  const dipui::Hit h = rig.Cabinet->DipScreen().Hits()[0];
  ASSERT_EQ(h.Kind, dipui::HitKind::kSwitch);
  const uint8_t before = h.Bank == 0 ? rig.Board().Dsw1 : rig.Board().Dsw2;
  auto bank = [&] { return h.Bank == 0 ? rig.Board().Dsw1 : rig.Board().Dsw2; };
  const std::pair<int, uint8_t> want[] = {{3, before ^ (1 << h.Bit)}, {5, before}, {9, before ^ (1 << h.Bit)}};
  for (auto [tick, value] : want) {
    rig.RunThrough(tick);
    EXPECT_EQ(bank(), value) << "after tick " << tick;
    ASSERT_TRUE(rig.Stored().has_value());
    EXPECT_EQ(h.Bank == 0 ? rig.Stored()->Dsw1 : rig.Stored()->Dsw2, value) << "each change is saved at once";
  }
}

TEST(DipScreen, TheFocusFollowsTheMouseOnlyWhenItMoves) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kTab, 1);
  rig.Build();
  rig.RunThrough(1);
  // The item under picture position (20, 50) and the cursor resting there.
  const int item = rig.Cabinet->DipScreen().At(20, 50);
  ASSERT_GE(item, 0);
  const platform::Point p = rig.At(20, 50);
  rig.Platform.Input.MoveCursor(p.X, p.Y, 2);
  rig.Platform.Input.HoldKey(Key::kArrowRight, 4);
  rig.Platform.Input.MoveCursor(p.X + 1, p.Y, 8);  // one pixel, still over the item
  rig.Platform.Input.MoveCursor(3, 3, 10);         // off every item: the focus stays
  rig.RunThrough(2);
  EXPECT_EQ(rig.View().DipFocus, item);
  rig.RunThrough(7);
  EXPECT_EQ(rig.View().DipFocus, item + 1) << "a resting cursor does not take the focus back";
  rig.RunThrough(8);
  EXPECT_EQ(rig.View().DipFocus, item);
  rig.RunThrough(10);
  EXPECT_EQ(rig.View().DipFocus, item);
}

TEST(DipScreen, OpensWithItsOwnFocusUnderARestingCursor) {
  // The cursor rests over an item that is neither the first nor the one the
  // screen last saw it on. However the screen opens (in tick 6), it keeps the
  // focus it opens with for as long as the cursor rests.
  using In = platform::fake::Input;
  using platform::Point;
  struct Case {
    const char* Name;
    std::function<void(In&, Point rest, Point before)> Script;
    int Focus;
  };
  auto lastSeenAt = [](In& i, Point before) {
    i.HoldKey(Key::kTab, 1);
    i.MoveCursor(before.X, before.Y, 2);
    i.HoldKey(Key::kTab, 3);
  };
  const Case cases[] = {
      {"left stick, first opening",
       [](In& i, Point rest, Point) {
         i.MoveCursor(rest.X, rest.Y, 0);
         i.HoldButton(0, platform::kStickLeft, 6, 6);
       },
       0},
      {"Tab, first opening",
       [](In& i, Point rest, Point) {
         i.MoveCursor(rest.X, rest.Y, 0);
         i.HoldKey(Key::kTab, 6);
       },
       -1},
      {"left stick, the mouse moved while closed",
       [&](In& i, Point rest, Point before) {
         lastSeenAt(i, before);
         i.MoveCursor(rest.X, rest.Y, 4);
         i.HoldButton(0, platform::kStickLeft, 6, 6);
       },
       0},
      {"the button, the mouse moved while closed",
       [&](In& i, Point rest, Point before) {
         lastSeenAt(i, before);
         i.Click(rest.X, rest.Y, 6);
       },
       -1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    rig.Build();
    // Surface positions at scale 3: on the DIP button where it also lies over
    // an item of the screen (its lower left shares a few rows with DEFAULTS),
    // and in the middle of another item.
    const int under = rig.Cabinet->DipScreen().At(20, 199);
    ASSERT_TRUE(kDipButton.Contains(20, 199));
    ASSERT_GT(under, 0);
    const video::Rect r = rig.Cabinet->DipScreen().Hits()[under == 1 ? 2 : 1].Area;
    tc.Script(rig.Platform.Input, Point{3 * 20 + 1, 3 * 199 + 1},
              Point{3.0 * (r.X + r.W / 2) + 1, 3.0 * (r.Y + r.H / 2) + 1});
    rig.RunThrough(5);
    ASSERT_FALSE(rig.View().DipOpen);
    for (int t = 6; t <= 9; t++) {
      rig.RunThrough(t);
      ASSERT_TRUE(rig.View().DipOpen) << "tick " << t;
      EXPECT_EQ(rig.View().DipFocus, tc.Focus) << "tick " << t;
    }
  }
}

TEST(DipScreen, ClicksAndTouchesPressTheItemUnderThem) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kTab, 1);
  rig.Build();
  rig.RunThrough(1);
  // The first two switches, both in the first bank.
  const dipui::Hit h0 = rig.Cabinet->DipScreen().Hits()[0], h1 = rig.Cabinet->DipScreen().Hits()[1];
  ASSERT_EQ(h0.Kind, dipui::HitKind::kSwitch);
  ASSERT_EQ(h1.Kind, dipui::HitKind::kSwitch);
  ASSERT_EQ(h1.Bank, h0.Bank);
  const platform::Point p0 = rig.At(h0.Area.X + 2, h0.Area.Y + 2), p1 = rig.At(h1.Area.X + 2, h1.Area.Y + 2);
  rig.Platform.Input.Click(p0.X, p0.Y, 3);
  rig.Platform.Input.Touch(p0.X, p0.Y, 5);
  rig.Platform.Input.Touch(p0.X, p0.Y, 7);
  rig.Platform.Input.Touch(p1.X, p1.Y, 7);  // two touches begun in one tick
  auto bank = [&] { return h0.Bank == 0 ? rig.Board().Dsw1 : rig.Board().Dsw2; };
  const uint8_t before = bank();
  const std::pair<int, int> want[] = {{3, before ^ 1 << h0.Bit}, {5, before}, {7, before ^ 1 << h0.Bit ^ 1 << h1.Bit}};
  for (auto [tick, value] : want) {
    rig.RunThrough(tick);
    EXPECT_EQ(bank(), value) << "after tick " << tick;
  }
  EXPECT_EQ(rig.View().DipFocus, 1) << "the last item touched has the focus";
}

TEST(DipButton, HoverAndClickOnlyInTheLandscapeViewBetweenGames) {
  struct Case {
    const char* Name;
    Orientation View;
    bool InGame;
    bool Opens;
  };
  const Case cases[] = {
      {"landscape", Orientation::kLandscape, false, true},
      {"portrait", Orientation::kPortrait, false, false},
      {"during a game", Orientation::kLandscape, true, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    rig.Platform.Input.MoveCursor(kOverButton.X, kOverButton.Y, 1);
    rig.Platform.Input.Click(kOverButton.X, kOverButton.Y, 3);
    rig.Build(tc.View == Orientation::kPortrait ? StartView::kClassic : StartView::kSaved);
    rig.Cabinet->BoardForTest().Ram[stats::kInGameAt] = tc.InGame ? 1 : 0;
    rig.RunThrough(2);
    EXPECT_EQ(rig.View().DipButtonHover, tc.Opens);
    rig.RunThrough(3);
    EXPECT_EQ(rig.View().DipOpen, tc.Opens);
    if (tc.Opens) {
      EXPECT_EQ(rig.View().DipFocus, -1);
    }
  }
}

TEST(DipButton, HoverFadesAt120IdleTicksAndTheCursorHidesAt121) {
  Rig rig;
  rig.Platform.Input.MoveCursor(kOverButton.X, kOverButton.Y, 1);
  rig.Build();
  rig.RunThrough(1 + 119);
  EXPECT_TRUE(rig.View().DipButtonHover);
  rig.RunThrough(1 + 120);
  EXPECT_FALSE(rig.View().DipButtonHover);
  EXPECT_TRUE(rig.Platform.Window.CursorVisible);
  rig.RunThrough(1 + 121);
  EXPECT_FALSE(rig.Platform.Window.CursorVisible);
}

}  // namespace
}  // namespace cabinet::testing
