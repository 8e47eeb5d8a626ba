#include "app/error_screen.h"

#include <gtest/gtest.h>

#include "app/debugfont.h"
#include "platform/fake/input.h"
#include "platform/fake/surface.h"

namespace app {
namespace {

using platform::Key;

TEST(ErrorScreen, LogicalScreenIsAlways320By240) {
  platform::fake::Input in;
  ErrorScreen e("x", in);
  for (auto [w, h] : {std::pair{960, 720}, {1, 1}, {3840, 2160}, {0, 0}}) {
    EXPECT_EQ(e.Layout(w, h), (platform::Size{320, 240})) << w << "x" << h;
  }
}

TEST(ErrorScreen, EndsOnTheTickEscapeGoesDownOnly) {
  platform::fake::Input in;
  in.HoldKey(Key::kEnter, 0);
  in.HoldKey(Key::kTab, 1);
  in.HoldKey(Key::kEscape, 3, 5);
  in.HoldKey(Key::kEscape, 7);
  ErrorScreen e("x", in);
  std::vector<platform::Step> got;
  for (int t = 0; t < 9; t++) {
    in.Next();
    auto r = e.Update();
    ASSERT_TRUE(r.has_value());
    got.push_back(*r);
  }
  using S = platform::Step;
  // Escape's first tick ends it; a held Escape (a second tick) would not.
  EXPECT_EQ(got, (std::vector<S>{S::kContinue, S::kContinue, S::kContinue, S::kTerminate, S::kContinue, S::kContinue,
                                 S::kContinue, S::kTerminate, S::kContinue}));
}

// The error screen as drawn on a fake surface: 320 by 240 pixels.
struct Drawn {
  std::vector<uint8_t> Pix;
  bool Lit(int x, int y) const { return Pix[(size_t(y) * kErrorScreenW + x) * 4] != 0; }
  bool LitIn(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; y++) {
      for (int x = x0; x < x1; x++) {
        if (Lit(x, y)) return true;
      }
    }
    return false;
  }
};

Drawn Draw(const std::string& msg, platform::fake::Surface& s) {
  platform::fake::Input in;
  ErrorScreen e(msg, in);
  e.Draw(s);
  EXPECT_EQ(s.LastW, kErrorScreenW);
  EXPECT_EQ(s.LastH, kErrorScreenH);
  return {s.Last()};
}

TEST(ErrorScreen, DrawsTheMessageAt6By6OnBlack) {
  platform::fake::Surface s(320, 240);
  Drawn d = Draw("ROM\nok", s);
  // Drawn unscaled on its logical surface: the loop does the scaling.
  EXPECT_EQ(s.LastOpts.ScaleX, 1);
  EXPECT_EQ(s.LastOpts.ScaleY, 1);
  EXPECT_EQ(s.LastOpts.TX, 0);
  EXPECT_EQ(s.LastOpts.TY, 0);
  // Opaque black everywhere except the two lines' cells.
  for (int y = 0; y < kErrorScreenH; y++) {
    for (int x = 0; x < kErrorScreenW; x++) {
      const uint8_t* p = &d.Pix[(size_t(y) * kErrorScreenW + x) * 4];
      ASSERT_EQ(p[3], 255) << x << "," << y;
      bool line1 = x >= 6 && x < 6 + 3 * kCellW && y >= 6 && y < 6 + kCellH;
      bool line2 = x >= 6 && x < 6 + 2 * kCellW && y >= 6 + kCellH && y < 6 + 2 * kCellH;
      if (!line1 && !line2) {
        ASSERT_FALSE(d.Lit(x, y)) << x << "," << y;
      }
    }
  }
  for (int i = 0; i < 3; i++) EXPECT_TRUE(d.LitIn(6 + i * kCellW, 6, 12 + i * kCellW, 22)) << "R, O, M";
  for (int i = 0; i < 2; i++) EXPECT_TRUE(d.LitIn(6 + i * kCellW, 22, 12 + i * kCellW, 38)) << "o, k";
}

TEST(ErrorScreen, LongLinesAreBrokenInsteadOfLeavingTheScreen) {
  platform::fake::Surface s(320, 240);
  // 60 characters do not fit in the 52 columns right of x = 6.
  Drawn d = Draw(std::string(60, 'H'), s);
  EXPECT_TRUE(d.LitIn(6, 6, 318, 22));
  EXPECT_TRUE(d.LitIn(6, 22, 6 + 8 * kCellW, 38));                          // the last 8 on a second line
  EXPECT_FALSE(d.LitIn(6 + 8 * kCellW, 22, kErrorScreenW, kErrorScreenH));  // and nothing after them
}

TEST(ErrorScreen, TextureIsMadeOnceAndDrawnEveryFrame) {
  platform::fake::Input in;
  platform::fake::Surface s(320, 240);
  ErrorScreen e("x", in);
  for (int i = 0; i < 3; i++) e.Draw(s);
  EXPECT_EQ(s.TexturesMade, 1);
  EXPECT_EQ(s.Draws, 3);
}

}  // namespace
}  // namespace app
