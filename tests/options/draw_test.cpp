#include <gtest/gtest.h>

#include <algorithm>

#include "../dipui/art.h"
#include "dipui/palette.h"
#include "fake_host.h"
#include "options/screen.h"
#include "support/alloc_counter.h"
#include "support/golden.h"

namespace options {
namespace {

using dipui::testing::Bounds;
using testing::FakeHost;
using video::Rect;

constexpr int kCells = 6;
constexpr int CellIndex(int row, Column column) { return kCells + 3 * row + static_cast<int>(column); }

video::Image Drawn(const Screen& s) {
  video::Image img(384, 216);
  s.Draw(img);
  return img;
}

// The pictures: the controls page with the focus on Fire's second key (Fire
// holds a third key, and the recording key's name is too long for its cell);
// the same list scrolled to its end while waiting for the fast-forward
// joystick input; the sound page at 80 % and 70 ms with the focus on the
// latency's ">"; the picture page at FIT and LIGHT with the focus on CLOSE.
TEST(Draw, PagesMatchGoldenPictures) {
  FakeHost host;
  Screen s(host);
  s.Open(CellIndex(4, Column::kKey2));
  EXPECT_TRUE(testsupport::MatchesGolden(Drawn(s), "options_controls"));

  s.Open(CellIndex(26, Column::kJoystick));
  s.Open(CellIndex(23, Column::kJoystick));
  s.Activate();
  EXPECT_TRUE(testsupport::MatchesGolden(Drawn(s), "options_waiting"));

  s.ShowPage(Page::kSound);
  s.Open(6);
  EXPECT_TRUE(testsupport::MatchesGolden(Drawn(s), "options_sound"));

  host.ScalingIndex = 1;
  host.ScanlinesIndex = 1;
  s.ShowPage(Page::kPicture);
  s.Open(7);
  EXPECT_TRUE(testsupport::MatchesGolden(Drawn(s), "options_picture"));
}

// The focus frame is drawn exactly on the focused item's area, on every page,
// with the list scrolled or not; the title, in the same colour, is left out.
TEST(Draw, FocusFrameIsWhereTheItemIs) {
  FakeHost host;
  host.More.assign(host.Labels.size(), false);
  Screen s(host);
  // Beside the title for the items of the top line, below it for the others.
  const auto around = [](Rect area) { return area.Y < 20 ? Rect{70, 0, 314, 216} : Rect{0, 20, 384, 196}; };
  for (const Page page : {Page::kControls, Page::kSound, Page::kPicture}) {
    s.ShowPage(page);
    for (int i = 0; i < s.ItemCount(); ++i) {
      s.Open(i);
      EXPECT_EQ(Bounds(Drawn(s), around(s.ItemAt(i).Area), dipui::kFocus), s.ItemAt(i).Area)
          << static_cast<int>(page) << " " << i;
    }
  }
  s.ShowPage(Page::kControls);
  s.Open();
  const video::Image img = Drawn(s);
  EXPECT_EQ(Bounds(img, {70, 0, 314, 20}, dipui::kFocus), Rect{});
  EXPECT_EQ(Bounds(img, {0, 20, 384, 196}, dipui::kFocus), Rect{});
}

TEST(Draw, EmptyTextsAndNoJoystick) {
  FakeHost host;
  host.Joystick.clear();
  host.Bindings.assign(host.Labels.size(), {"", "", ""});
  host.VolumePercent = 0;
  Screen s(host);
  s.Open();
  video::Image img = Drawn(s);
  // "NO JOYSTICK" in the dim colour, and every cell a dim "-".
  EXPECT_EQ(Bounds(img, {14, 34, 210, 12}, dipui::kText), Rect{});
  EXPECT_EQ(Bounds(img, {14, 34, 210, 12}, dipui::kDim), (Rect{18, 37, 43, 5}));
  const Rect cell = Screen::CellRect(0, Column::kKey1);
  EXPECT_EQ(Bounds(img, cell, dipui::kDim), (Rect{cell.X + 4, cell.Y + 4, 3, 1}));

  // Silence leaves the volume gauge empty.
  s.ShowPage(Page::kSound);
  img = Drawn(s);
  EXPECT_EQ(Bounds(img, {276, 40, 100, 18}, dipui::kFieldName), Rect{});
}

// The host's list shrinking under a scrolled screen that waits on a row now
// gone: the list shows its new rows from the top and the wait draws no label.
TEST(Draw, ListShrunkUnderTheScreen) {
  FakeHost host;
  Screen s(host);
  s.Open(CellIndex(26, Column::kKey1));
  s.Activate();
  host.Labels.resize(5);
  EXPECT_EQ(s.FirstRow(), 0);
  const video::Image img = Drawn(s);
  EXPECT_EQ(Bounds(img, {0, 20, 384, 12}, dipui::kTitle), Rect{});  // no waiting line
  EXPECT_EQ(Bounds(img, {0, Screen::kListTop, 100, 216 - Screen::kListTop}, dipui::kFieldName), (Rect{16, 60, 19, 49}));
  EXPECT_EQ(Bounds(img, {100, Screen::kListTop, 284, 216 - Screen::kListTop}, dipui::kOutline),
            (Rect{104, Screen::kListTop, 256, 5 * Screen::kRowPitch - 1}));
}

TEST(Draw, DrawingAllocatesNothing) {
  FakeHost host;
  Screen s(host);
  video::Image img(384, 216);
  s.Open(CellIndex(20, Column::kKey1));
  s.Activate();
  const uint64_t before = testsupport::Allocations();
  s.Draw(img);
  s.EndWaiting();
  for (const Page page : {Page::kControls, Page::kSound, Page::kPicture}) {
    s.ShowPage(page);
    s.Draw(img);
  }
  EXPECT_EQ(testsupport::Allocations() - before, 0u);
}

}  // namespace
}  // namespace options
