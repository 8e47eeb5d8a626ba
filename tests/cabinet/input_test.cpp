// The input mapping: the gamepad tracker on its own, then keys and pads
// through the Cabinet into the board's input bytes, the coin pulse, the
// Select-and-Start hold, and the mouse idle rule.

#include <gtest/gtest.h>

#include "cabinet/pad_tracker.h"
#include "harness.h"

namespace cabinet::testing {
namespace {

using platform::Key;
using platform::Step;

// A mapped pad with nothing but the stick set: axis 0 runs left to right and axis 1 from up to
// down, so {-1, 1} is left and down together.
platform::Gamepad Stick(double x, double y) {
  platform::Gamepad g{.Standard = true};
  g.Axes = {x, y};
  return g;
}

// Half way is itself still the centre: 0.5 gives no direction and 0.51 does, on both sides of
// zero. Each axis is judged on its own, so the last case gives two directions at once.
TEST(PadTracker, StickDirectionsNeedMoreThanHalfWay) {
  struct Case {
    double X, Y;
    bool Left, Right, Up, Down;
  };
  const Case cases[] = {
      {0.5, 0, false, false, false, false},  {0.51, 0, false, true, false, false},
      {-0.5, 0, false, false, false, false}, {-0.51, 0, true, false, false, false},
      {0, 0.5, false, false, false, false},  {0, 0.51, false, false, false, true},
      {0, -0.51, false, false, true, false}, {-1, 1, true, false, false, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(::testing::Message() << "axes " << tc.X << ", " << tc.Y);
    // A tracker for each case, as it keeps counts from one poll to the next.
    PadTracker t;
    const platform::Gamepad g = Stick(tc.X, tc.Y);
    const PadInput p = t.Poll({&g, 1});
    EXPECT_EQ(p.PadLeft, tc.Left);
    EXPECT_EQ(p.PadRight, tc.Right);
    EXPECT_EQ(p.PadUp, tc.Up);
    EXPECT_EQ(p.PadDown, tc.Down);
  }
}

// Left comes from the first pad's D-pad and right from the second pad's stick, and both are
// reported: pads are merged, not ranked, and opposites do not cancel. The third pad holds A and up
// but has no standard mapping, so neither may show.
TEST(PadTracker, OrsThePadsAndSkipsUnmappedOnes) {
  platform::Gamepad pads[3] = {{.Standard = true}, {.Standard = true}, {.Standard = false}};
  pads[0].Buttons[platform::kDpadLeft] = true;
  pads[1].Axes[0] = 0.9;
  pads[2].Buttons[platform::kButtonA] = true;
  pads[2].Buttons[platform::kDpadUp] = true;
  PadTracker t;
  const PadInput p = t.Poll(pads);
  EXPECT_TRUE(p.PadLeft);
  EXPECT_TRUE(p.PadRight);
  EXPECT_FALSE(p.Fire);
  EXPECT_FALSE(p.PadUp);
}

// One tick's pad state: which standard buttons are held.
PadInput PollHeld(PadTracker& t, std::initializer_list<int> buttons) {
  // The pad is built anew for each tick, so a button not listed counts as released in that tick.
  // What lasts between ticks is in the tracker alone, which is why the caller passes the same one
  // each time.
  platform::Gamepad g{.Standard = true};
  for (int b : buttons) g.Buttons[b] = true;
  return t.Poll({&g, 1});
}

// Whether a press of Select is a coin is known only when it ends: it must have lasted fewer than
// 40 ticks, and Start must not have been held at any time during it.
TEST(PadTracker, SelectTapCoinsOnlyWhenShortAndAlone) {
  struct Case {
    const char* Name;
    int Ticks;      // Select held this long
    int StartFrom;  // Start joins from this tick of the press; -1 never
    bool Coin;
  };
  const Case cases[] = {
      {"39 ticks", 39, -1, true},
      {"40 ticks", 40, -1, false},
      {"one tick", 1, -1, true},
      {"Start joined", 10, 5, false},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    PadTracker t;
    for (int i = 0; i < tc.Ticks; i++) {
      // In the case "Start joined" Select is alone in ticks 0 to 4 and has Start with it in ticks
      // 5 to 9. Ten ticks would be short enough for a coin, so only Start can be what prevents it.
      const PadInput p = tc.StartFrom >= 0 && i >= tc.StartFrom ? PollHeld(t, {platform::kSelect, platform::kStart})
                                                                : PollHeld(t, {platform::kSelect});
      // No coin while Select is down, since the press may still grow too long or be joined by
      // Start.
      EXPECT_FALSE(p.CoinTap);
    }
    EXPECT_EQ(PollHeld(t, {}).CoinTap, tc.Coin) << "on the release tick";
    // The tap is reported for one tick only; a second idle poll must not repeat it.
    EXPECT_FALSE(PollHeld(t, {}).CoinTap);
  }
}

// The 200 ticks go well past two further spans of 60, so a count that began again by itself while
// the buttons stayed down would give more than one quit.
TEST(PadTracker, QuitFiresOnceOnThe60thTickOfSelectWithStart) {
  PadTracker t;
  int quits = 0, quitTick = -1;
  for (int i = 0; i < 200; i++) {
    if (PollHeld(t, {platform::kSelect, platform::kStart}).Quit) {
      quits++;
      quitTick = i;
    }
  }
  EXPECT_EQ(quits, 1);
  // Ticks are counted from 0 here, so the 60th is number 59.
  EXPECT_EQ(quitTick, 59);

  // 59 ticks, a release, and again: the count starts over.
  PadTracker u;
  for (int i = 0; i < 59; i++) EXPECT_FALSE(PollHeld(u, {platform::kSelect, platform::kStart}).Quit);
  // Only Start is let go, while Select stays down: the count is of ticks with both held, and
  // losing either one clears it. Without that, the first tick of the next loop would be the 60th
  // and would quit.
  EXPECT_FALSE(PollHeld(u, {platform::kSelect}).Quit);
  for (int i = 0; i < 59; i++) EXPECT_FALSE(PollHeld(u, {platform::kSelect, platform::kStart}).Quit);
  EXPECT_TRUE(PollHeld(u, {platform::kSelect, platform::kStart}).Quit);
}

// The board's three input bytes after the tick that just ran.
std::array<uint8_t, 3> Bytes(const Rig& rig) { return {rig.Board().In0, rig.Board().In1, rig.Board().In2}; }

// The inputs are active low: a set bit is a control at rest, so nothing held reads as 0xFF in each
// byte.
constexpr std::array<uint8_t, 3> kNone{0xFF, 0xFF, 0xFF};

// The byte with one bit cleared, at its place among the three.
std::array<uint8_t, 3> Low(int byte, int bit) {
  std::array<uint8_t, 3> b = kNone;
  // Low(0, 5) clears 0x20 and gives {0xDF, 0xFF, 0xFF}. The cast is there because ~ works on an
  // int and yields a negative number.
  b[byte] &= static_cast<uint8_t>(~(1 << bit));
  return b;
}

// All three bytes are compared each time, so a key that also disturbed a bit it does not own would
// fail as well.
TEST(InputBytes, EachHeldKeyClearsItsBit) {
  struct Case {
    platform::Key Key;
    int Byte, Bit;
  };
  // Several keys share a bit: Z, Space and the left Control key all clear bit 3 of the first byte,
  // X and the left Alt key bit 1.
  const Case cases[] = {
      {Key::kArrowLeft, 0, 5},   {Key::kArrowRight, 0, 4}, {Key::kZ, 0, 3},       {Key::kSpace, 0, 3},
      {Key::kControlLeft, 0, 3}, {Key::kX, 0, 1},          {Key::kAltLeft, 0, 1}, {Key::kDigit6, 0, 6},
      {Key::kDigit1, 1, 7},      {Key::kDigit2, 1, 6},     {Key::kArrowUp, 2, 4}, {Key::kArrowDown, 2, 6},
  };
  Rig rig;
  // Each key is held for two ticks, with a free tick after it.
  for (size_t i = 0; i < std::size(cases); i++) rig.Platform.Input.HoldKey(cases[i].Key, 3 * i, 3 * i + 1);
  rig.Build();
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(platform::KeyName(cases[i].Key));
    const auto want = Low(cases[i].Byte, cases[i].Bit);
    // Ticks count from 0 and RunThrough includes the tick named. The key at index 2 is down in
    // ticks 6 and 7 and must have left no trace in tick 8.
    rig.RunThrough(3 * i);
    EXPECT_EQ(Bytes(rig), want);
    rig.RunThrough(3 * i + 1);
    EXPECT_EQ(Bytes(rig), want) << "held, not just pressed";
    rig.RunThrough(3 * i + 2);
    EXPECT_EQ(Bytes(rig), kNone);
  }
}

TEST(InputBytes, EachPadButtonClearsItsBit) {
  struct Case {
    int Button;
    int Byte, Bit;
  };
  // Start clears the same bit as the key 1, and X and Y both clear that of the key 2. Select is
  // not listed: it has no bit that follows it while held, as its tap starts the coin pulse on
  // release.
  const Case cases[] = {
      {platform::kDpadLeft, 0, 5}, {platform::kDpadRight, 0, 4}, {platform::kButtonA, 0, 3},
      {platform::kButtonB, 0, 1},  {platform::kStart, 1, 7},     {platform::kButtonX, 1, 6},
      {platform::kButtonY, 1, 6},  {platform::kDpadUp, 2, 4},    {platform::kDpadDown, 2, 6},
  };
  Rig rig;
  // One tick down and one tick free for each button: the one at index 3 is held in tick 6 alone.
  for (size_t i = 0; i < std::size(cases); i++) rig.Platform.Input.HoldButton(0, cases[i].Button, 2 * i, 2 * i);
  rig.Build();
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(::testing::Message() << "button " << cases[i].Button);
    rig.RunThrough(2 * i);
    EXPECT_EQ(Bytes(rig), Low(cases[i].Byte, cases[i].Bit));
    rig.RunThrough(2 * i + 1);
    EXPECT_EQ(Bytes(rig), kNone);
  }
}

TEST(InputBytes, OppositeDirectionsFromTwoPadsBothCount) {
  Rig rig;
  rig.Platform.Input.HoldButton(0, platform::kDpadLeft, 0, 0);
  rig.Platform.Input.SetAxis(1, 0, 1.0, 0, 0);
  rig.Build();
  rig.RunThrough(0);
  // Bits 5 and 4 are both low, which makes 0xCF: left and right reach the board together and
  // neither is dropped.
  EXPECT_EQ(rig.Board().In0, 0xFF & ~(1 << 5) & ~(1 << 4));
}

TEST(InputBytes, StartHeldAloneKeepsStartingAndIsBlockedUntilSelectIsLetGo) {
  Rig rig;
  rig.Platform.Input.HoldButton(0, platform::kStart, 0, 9);  // alone
  // Select and Start are together in ticks 20 to 78, which is 59 ticks, one short of quitting. A
  // tick more would end the run before the rest could be checked.
  rig.Platform.Input.HoldButton(0, platform::kSelect, 20, 78);
  rig.Platform.Input.HoldButton(0, platform::kStart, 20, 90);  // 59 ticks together, then Start on its own
  // On its own this would clear bit 6 of the second byte, as the button table above shows.
  rig.Platform.Input.HoldButton(0, platform::kButtonX, 30, 30);
  rig.Build();
  for (int t = 0; t <= 9; t++) {
    rig.RunThrough(t);
    // Bit 7 is checked in each of the ten ticks: Start on its own is a level, not a single pulse.
    EXPECT_EQ(rig.Board().In1 & 0x80, 0) << "tick " << t;
  }
  rig.RunThrough(30);
  EXPECT_EQ(Bytes(rig), kNone) << "X does not start while Select and Start are both held";
  rig.RunThrough(79);  // Select let go: the press was used, no coin, Start still blocked
  EXPECT_EQ(Bytes(rig), kNone);
  EXPECT_EQ(rig.View().CoinTicks, 0);
  rig.RunThrough(80);
  // One tick after Select is let go the block ends, and Start, still held, gets through without a
  // new press.
  EXPECT_EQ(Bytes(rig), Low(1, 7));
}

TEST(InputBytes, SelectAndStartQuitOnceAt60Ticks) {
  Rig rig;
  rig.Platform.Input.HoldButton(0, platform::kSelect, 0, 100);
  rig.Platform.Input.HoldButton(0, platform::kStart, 0, 100);
  rig.Build();
  // Ticks 0 to 58 are 59 ticks with both held, so the Tick below is the 60th.
  rig.RunThrough(58);
  const uint64_t frames = rig.Board().Frames;
  auto r = rig.Tick();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, Step::kTerminate);
  EXPECT_EQ(rig.Board().Frames, frames) << "the board does not run in the quitting tick";
  rig.RunThrough(100);  // holding on does not quit again
}

// The pulse starts on the press, not while the key is down. A press in tick 3 makes ticks 3 to 6
// low; another in tick 5 starts the four ticks afresh, so the line stays low to tick 8, not to
// tick 10.
TEST(CoinPulse, FourTicksLowRestartedByANewPressOnceForAHeldKey) {
  struct Case {
    const char* Name;
    std::vector<std::pair<int, int>> Holds;  // Digit5 held over these ticks
    int FirstLow, LastLow;
  };
  const Case cases[] = {
      {"one press", {{3, 3}}, 3, 6},
      {"pressed again during the pulse", {{3, 3}, {5, 5}}, 3, 8},
      {"held", {{3, 20}}, 3, 6},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.Name);
    Rig rig;
    for (auto [a, b] : tc.Holds) rig.Platform.Input.HoldKey(Key::kDigit5, a, b);
    rig.Build();
    // The run goes on past tick 20, where the held key is let go, so a pulse started by the
    // release would be seen too.
    for (int t = 0; t <= 24; t++) {
      rig.RunThrough(t);
      const bool lowNow = (rig.Board().In0 & 0x80) == 0;
      EXPECT_EQ(lowNow, t >= tc.FirstLow && t <= tc.LastLow) << "tick " << t;
    }
  }
}

TEST(CoinPulse, SelectTapStartsItOnTheReleaseTick) {
  for (int held : {39, 40}) {
    SCOPED_TRACE(::testing::Message() << "Select held " << held << " ticks");
    Rig rig;
    // The hold includes its last tick: 39 ticks are 0 to 38, and tick 39 is the release.
    rig.Platform.Input.HoldButton(0, platform::kSelect, 0, held - 1);
    rig.Build();
    rig.RunThrough(held - 1);
    EXPECT_EQ(rig.Board().In0, 0xFF);
    rig.RunThrough(held);
    // 0x7F is the coin bit alone low. For 39 ticks it is low in ticks 39 to 42 and back up in 43;
    // for 40 it never goes low.
    EXPECT_EQ(rig.Board().In0 == 0x7F, held < 40);
    rig.RunThrough(held + 3);
    EXPECT_EQ(rig.Board().In0 == 0x7F, held < 40);
    rig.RunThrough(held + 4);
    EXPECT_EQ(rig.Board().In0, 0xFF);
  }
}

TEST(MouseIdle, CursorHiddenAfter120StillTicksAndShownOnMovementOrClick) {
  Rig rig;
  rig.Platform.Input.MoveCursor(400, 300, 0);
  rig.Platform.Input.MoveCursor(401, 300, 200);
  rig.Platform.Input.HoldMouse(400, 400);
  rig.Build();
  rig.RunThrough(120);  // ticks 1 to 120 without movement
  EXPECT_EQ(rig.View().IdleTicks, 120);
  EXPECT_TRUE(rig.Platform.Window.CursorVisible);
  // The limit is passed, not reached: with 120 idle ticks the cursor still shows, and the 121st
  // hides it.
  rig.RunThrough(121);
  EXPECT_FALSE(rig.Platform.Window.CursorVisible);
  // A move of a single pixel is enough. It also starts the idle count again, which by tick 399 has
  // run past the limit once more.
  rig.RunThrough(200);
  EXPECT_TRUE(rig.Platform.Window.CursorVisible);
  rig.RunThrough(399);
  EXPECT_FALSE(rig.Platform.Window.CursorVisible);
  rig.RunThrough(400);
  EXPECT_TRUE(rig.Platform.Window.CursorVisible) << "a click without movement wakes it";
}

}  // namespace
}  // namespace cabinet::testing
