#include "options/screen.h"

#include <gtest/gtest.h>

#include "fake_host.h"
#include "support/focus_moves.h"

namespace options {
namespace {

using testing::FakeHost;
using video::Rect;

constexpr int kCells = 6;  // the first binding cell on the controls page
constexpr int kRows = 27;
constexpr int kControlsItems = kCells + 3 * kRows + 1;

// The focus index of a binding cell.
constexpr int CellIndex(int row, Column column) { return kCells + 3 * row + static_cast<int>(column); }

// The centre of a rectangle, where a click lands.
std::pair<int, int> Centre(Rect r) { return {r.X + r.W / 2, r.Y + r.H / 2}; }

struct ScreenTest : ::testing::Test {
  FakeHost host;
  Screen s{host};
};

TEST_F(ScreenTest, ItemsInFocusOrder) {
  s.Open();
  ASSERT_EQ(s.ItemCount(), kControlsItems);
  struct Case {
    Page page;
    int index;
    ItemKind kind;
  } cases[] = {
      {Page::kControls, 0, ItemKind::kTab},      {Page::kControls, 2, ItemKind::kTab},
      {Page::kControls, 3, ItemKind::kJoystick}, {Page::kControls, 4, ItemKind::kClearJoystick},
      {Page::kControls, 5, ItemKind::kDefaults}, {Page::kControls, kCells, ItemKind::kBinding},
      {Page::kControls, 86, ItemKind::kBinding}, {Page::kControls, 87, ItemKind::kClose},
      {Page::kSound, 3, ItemKind::kLess},        {Page::kSound, 6, ItemKind::kMore},
      {Page::kSound, 7, ItemKind::kClose},       {Page::kPicture, 4, ItemKind::kMore},
  };
  for (const Case& c : cases) {
    s.ShowPage(c.page);
    EXPECT_EQ(s.ItemAt(c.index).Kind, c.kind) << static_cast<int>(c.page) << " " << c.index;
  }
  s.ShowPage(Page::kControls);
  EXPECT_EQ(s.ItemAt(CellIndex(4, Column::kKey2)).Binding, (Cell{4, Column::kKey2}));
  EXPECT_EQ(s.ItemAt(CellIndex(26, Column::kJoystick)).Binding, (Cell{26, Column::kJoystick}));
  s.ShowPage(Page::kSound);
  EXPECT_EQ(s.ItemAt(5).Setting, Value::kLatency);
  ASSERT_EQ(s.Items().size(), 8u);
  // Every item in sight is found where it is drawn, and only there.
  for (const Page page : {Page::kControls, Page::kSound, Page::kPicture}) {
    s.ShowPage(page);
    const std::vector<Item> items = s.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (items[i].Area.W == 0) continue;
      const auto [x, y] = Centre(items[i].Area);
      EXPECT_EQ(s.At(x, y), i) << static_cast<int>(page);
    }
  }
  EXPECT_EQ(s.At(0, 0), -1);
  EXPECT_EQ(s.At(200, 150), -1);  // below the picture page's notes
}

TEST_F(ScreenTest, MoveWrapsAndStartsAtTheFirstItem) {
  s.Open();
  EXPECT_EQ(s.Focus(), Screen::kNoFocus);
  struct Case {
    Page page;
    int items;
  };
  const Case pages[] = {{Page::kControls, kControlsItems}, {Page::kSound, 8}};
  for (const Case& page : pages) {
    s.ShowPage(page.page);
    ASSERT_EQ(s.ItemCount(), page.items);
    std::vector<testsupport::FocusMove> moves = testsupport::FocusMoves(page.items);
    // A focus past the page's items is dropped when the screen opens.
    moves.push_back({"from past the last item", page.items + 9, +1, 0});
    for (const testsupport::FocusMove& move : moves) {
      SCOPED_TRACE(std::to_string(page.items) + " items: " + move.Name);
      s.Open(move.From);
      s.Move(move.Steps);
      EXPECT_EQ(s.Focus(), move.Want);
    }
  }
}

TEST_F(ScreenTest, MoveRowsKeepsTheColumnWithinTheCells) {
  s.Open(CellIndex(0, Column::kKey2));
  s.MoveRows(1);
  EXPECT_EQ(s.Focus(), CellIndex(1, Column::kKey2));
  s.MoveRows(-1);
  s.MoveRows(-1);
  EXPECT_EQ(s.Focus(), 5);  // DEFAULTS, the item above the cells
  s.Open(CellIndex(25, Column::kJoystick));
  s.MoveRows(2);
  EXPECT_EQ(s.Focus(), kControlsItems - 1);  // CLOSE
  s.MoveRows(1);
  EXPECT_EQ(s.Focus(), 0);  // outside the cells, as Move
}

TEST_F(ScreenTest, TabsShowTheirPageByActivationAndClick) {
  s.Open(1);
  s.Activate();
  EXPECT_EQ(s.CurrentPage(), Page::kSound);
  EXPECT_EQ(s.Focus(), 1);
  EXPECT_EQ(s.ItemCount(), 8);

  const auto [x, y] = Centre(Screen::TabRect(Page::kPicture));
  EXPECT_TRUE(s.ClickAt(x, y));
  EXPECT_EQ(s.CurrentPage(), Page::kPicture);
  EXPECT_EQ(s.Focus(), 2);

  // A focus the new page has no item for is dropped.
  s.ShowPage(Page::kControls);
  s.Open(40);
  s.ShowPage(Page::kSound);
  EXPECT_EQ(s.Focus(), Screen::kNoFocus);
  // The page stays across closing and opening.
  s.Close();
  s.Open();
  EXPECT_EQ(s.CurrentPage(), Page::kSound);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ScreenTest, ButtonsCallTheHost) {
  s.Open();
  for (int i : {3, 4, 5}) {
    s.Open(i);
    s.Activate();
  }
  EXPECT_EQ(host.calls, (std::vector<std::string>{"next", "clear", "defaults"}));
  const auto [x, y] = Centre(Screen::CloseRect());
  EXPECT_TRUE(s.ClickAt(x, y));
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(s.Focus(), kControlsItems - 1);
}

TEST_F(ScreenTest, ClickingACellWaitsForItsBinding) {
  s.Open();
  const auto [x, y] = Centre(Screen::CellRect(4, Column::kJoystick));
  EXPECT_TRUE(s.ClickAt(x, y));
  ASSERT_TRUE(s.Waiting());
  EXPECT_EQ(*s.Waiting(), (Cell{4, Column::kJoystick}));
  EXPECT_EQ(s.Focus(), CellIndex(4, Column::kJoystick));

  // While it waits, navigation and clicks do nothing.
  s.Move(1);
  s.MoveRows(1);
  s.Hover(x, y + 11);
  s.Activate();
  EXPECT_FALSE(s.ClickAt(Centre(Screen::CloseRect()).first, Centre(Screen::CloseRect()).second));
  EXPECT_EQ(s.Focus(), CellIndex(4, Column::kJoystick));
  EXPECT_TRUE(s.IsOpen());
  EXPECT_EQ(*s.Waiting(), (Cell{4, Column::kJoystick}));

  s.EndWaiting();
  EXPECT_FALSE(s.Waiting());
  s.Move(1);
  s.Activate();
  EXPECT_EQ(*s.Waiting(), (Cell{5, Column::kKey1}));
  // Closing, opening again or changing pages ends the wait.
  s.Close();
  EXPECT_FALSE(s.Waiting());
  s.Open(CellIndex(0, Column::kKey1));
  s.Activate();
  s.Open();
  EXPECT_FALSE(s.Waiting());
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ScreenTest, ScrollingKeepsTheFocusedRowInSight) {
  s.Open(0);
  s.Move(-1);  // CLOSE
  s.Move(-1);  // the last row's joystick cell
  EXPECT_EQ(s.FirstRow(), kRows - Screen::kVisibleRows);
  EXPECT_EQ(s.ItemAt(CellIndex(26, Column::kJoystick)).Area, Screen::CellRect(13, Column::kJoystick));
  EXPECT_EQ(s.ItemAt(CellIndex(0, Column::kKey1)).Area, Rect{});

  // The top slot now holds row 13: a click there lands on it.
  auto [x, y] = Centre(Screen::CellRect(0, Column::kKey1));
  EXPECT_TRUE(s.ClickAt(x, y));
  EXPECT_EQ(*s.Waiting(), (Cell{13, Column::kKey1}));
  s.EndWaiting();

  // Below the last slot there is nothing to click, though rows exist there
  // when the list is at its top.
  const Rect below = Screen::CellRect(Screen::kVisibleRows, Column::kKey1);
  s.Open(5);      // DEFAULTS
  s.MoveRows(1);  // row 0, key 1
  EXPECT_EQ(s.Focus(), CellIndex(0, Column::kKey1));
  EXPECT_EQ(s.FirstRow(), 0);
  EXPECT_EQ(s.At(below.X + 2, below.Y + 2), -1);

  // Stepping down row by row scrolls one row at a time once past the last slot.
  for (int row = 1; row < kRows; ++row) {
    s.MoveRows(1);
    EXPECT_EQ(s.FirstRow(), std::max(0, row - Screen::kVisibleRows + 1)) << row;
  }
  // Hovering empty space keeps the focus; hovering a row in sight takes it.
  const int focus = s.Focus();
  s.Hover(380, 210);
  EXPECT_EQ(s.Focus(), focus);
  std::tie(x, y) = Centre(Screen::CellRect(2, Column::kKey2));
  s.Hover(x, y);
  EXPECT_EQ(s.Focus(), CellIndex(15, Column::kKey2));
  EXPECT_EQ(s.FirstRow(), 13);
}

TEST_F(ScreenTest, WheelAndScrollBarMoveTheListWithTheFocus) {
  s.Open(CellIndex(2, Column::kKey2));
  s.Scroll(5);
  EXPECT_EQ(s.FirstRow(), 5);
  EXPECT_EQ(s.Focus(), CellIndex(5, Column::kKey2));  // dragged along into sight
  s.Scroll(100);
  EXPECT_EQ(s.FirstRow(), kRows - Screen::kVisibleRows);
  EXPECT_EQ(s.Focus(), CellIndex(13, Column::kKey2));
  s.Scroll(-100);
  EXPECT_EQ(s.FirstRow(), 0);
  EXPECT_EQ(s.Focus(), CellIndex(13, Column::kKey2));  // still in sight
  s.Open(3);
  s.Scroll(2);
  EXPECT_EQ(s.Focus(), 3);  // a focus outside the list stays

  // A click in the bar below its thumb pages down, above it pages up; the
  // thumb itself and the bar beside a list that fits do nothing.
  const Rect bar = Screen::ScrollBarRect();
  s.Scroll(-100);
  EXPECT_FALSE(s.ClickAt(bar.X + 1, bar.Y + 1));  // the thumb at the top
  EXPECT_TRUE(s.ClickAt(bar.X + 1, bar.Y + bar.H - 1));
  EXPECT_EQ(s.FirstRow(), kRows - Screen::kVisibleRows);
  EXPECT_TRUE(s.ClickAt(bar.X - 2, bar.Y + 1));
  EXPECT_EQ(s.FirstRow(), 0);
  EXPECT_EQ(s.Focus(), 3);
  EXPECT_TRUE(host.calls.empty());

  s.ShowPage(Page::kSound);
  s.Scroll(5);
  s.ShowPage(Page::kControls);
  EXPECT_EQ(s.FirstRow(), 0);
  host.labels.resize(Screen::kVisibleRows);
  EXPECT_FALSE(s.ClickAt(bar.X + 1, bar.Y + bar.H - 1));
}

TEST_F(ScreenTest, FewRowsFitWithoutScrolling) {
  host.labels.resize(3);
  s.Open(0);
  s.Move(-2);  // the last row's joystick cell
  EXPECT_EQ(s.Focus(), CellIndex(2, Column::kJoystick));
  EXPECT_EQ(s.FirstRow(), 0);
  const Rect fourth = Screen::CellRect(3, Column::kKey1);
  EXPECT_EQ(s.At(fourth.X + 2, fourth.Y + 2), -1);
}

TEST_F(ScreenTest, StepsClampAndCycle) {
  struct Case {
    const char* what;
    Value value;
    int start;
    bool more;
    const char* call;  // "" for none
  } cases[] = {
      {"volume up", Value::kVolume, 80, true, "volume 90"},
      {"volume down", Value::kVolume, 80, false, "volume 70"},
      {"volume to the next ten up", Value::kVolume, 75, true, "volume 80"},
      {"volume to the next ten down", Value::kVolume, 75, false, "volume 70"},
      {"volume at the top", Value::kVolume, 100, true, ""},
      {"volume at the bottom", Value::kVolume, 0, false, ""},
      {"volume from 95 up", Value::kVolume, 95, true, "volume 100"},
      {"latency up", Value::kLatency, 70, true, "latency 100"},
      {"latency down", Value::kLatency, 70, false, "latency 50"},
      {"latency off the list up", Value::kLatency, 60, true, "latency 70"},
      {"latency off the list down", Value::kLatency, 60, false, "latency 50"},
      {"latency at the top", Value::kLatency, 250, true, ""},
      {"latency at the bottom", Value::kLatency, 20, false, ""},
      {"latency beyond the top", Value::kLatency, 400, false, "latency 250"},
      {"scaling up", Value::kScaling, 0, true, "scaling 1"},
      {"scaling wraps up", Value::kScaling, 2, true, "scaling 0"},
      {"scaling wraps down", Value::kScaling, 0, false, "scaling 2"},
      {"scaling unknown", Value::kScaling, 7, false, "scaling 0"},
      {"scanlines up", Value::kScanlines, 1, true, "scanlines 2"},
      {"scanlines down", Value::kScanlines, 1, false, "scanlines 0"},
  };
  for (const Case& c : cases) {
    FakeHost h;
    h.volume = h.latency = h.scaling = h.scanlines = c.start;
    Screen screen(h);
    screen.ShowPage(c.value == Value::kVolume || c.value == Value::kLatency ? Page::kSound : Page::kPicture);
    screen.Open();
    const auto [x, y] = Centre(Screen::StepRect(c.value, c.more));
    EXPECT_TRUE(screen.ClickAt(x, y)) << c.what;
    EXPECT_EQ(h.calls, std::string(c.call).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
        << c.what;
  }
}

}  // namespace
}  // namespace options
