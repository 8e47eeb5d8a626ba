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
  FakeHost Host;
  options::Screen Screen{Host};
};

TEST_F(ScreenTest, ItemsInFocusOrder) {
  Screen.Open();
  ASSERT_EQ(Screen.ItemCount(), kControlsItems);
  struct Case {
    options::Page Page;
    int Index;
    ItemKind Kind;
  } cases[] = {
      {Page::kControls, 0, ItemKind::kTab},      {Page::kControls, 2, ItemKind::kTab},
      {Page::kControls, 3, ItemKind::kJoystick}, {Page::kControls, 4, ItemKind::kClearJoystick},
      {Page::kControls, 5, ItemKind::kDefaults}, {Page::kControls, kCells, ItemKind::kBinding},
      {Page::kControls, 86, ItemKind::kBinding}, {Page::kControls, 87, ItemKind::kClose},
      {Page::kSound, 3, ItemKind::kLess},        {Page::kSound, 6, ItemKind::kMore},
      {Page::kSound, 7, ItemKind::kClose},       {Page::kPicture, 4, ItemKind::kMore},
  };
  for (const Case& c : cases) {
    Screen.ShowPage(c.Page);
    EXPECT_EQ(Screen.ItemAt(c.Index).Kind, c.Kind) << static_cast<int>(c.Page) << " " << c.Index;
  }
  Screen.ShowPage(Page::kControls);
  EXPECT_EQ(Screen.ItemAt(CellIndex(4, Column::kKey2)).Binding, (Cell{4, Column::kKey2}));
  EXPECT_EQ(Screen.ItemAt(CellIndex(26, Column::kJoystick)).Binding, (Cell{26, Column::kJoystick}));
  Screen.ShowPage(Page::kSound);
  EXPECT_EQ(Screen.ItemAt(5).Setting, Value::kLatency);
  ASSERT_EQ(Screen.Items().size(), 8u);
  // Every item in sight is found where it is drawn, and only there.
  for (const Page page : {Page::kControls, Page::kSound, Page::kPicture}) {
    Screen.ShowPage(page);
    const std::vector<Item> items = Screen.Items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      if (items[i].Area.W == 0) continue;
      const auto [x, y] = Centre(items[i].Area);
      EXPECT_EQ(Screen.At(x, y), i) << static_cast<int>(page);
    }
  }
  EXPECT_EQ(Screen.At(0, 0), -1);
  EXPECT_EQ(Screen.At(200, 150), -1);  // below the picture page's notes
}

TEST_F(ScreenTest, MoveWrapsAndStartsAtTheFirstItem) {
  Screen.Open();
  EXPECT_EQ(Screen.Focus(), Screen::kNoFocus);
  struct Case {
    options::Page Page;
    int Items;
  };
  const Case pages[] = {{Page::kControls, kControlsItems}, {Page::kSound, 8}, {Page::kPicture, 12}};
  for (const Case& page : pages) {
    Screen.ShowPage(page.Page);
    ASSERT_EQ(Screen.ItemCount(), page.Items);
    std::vector<testsupport::FocusMove> moves = testsupport::FocusMoves(page.Items);
    // A focus past the page's items is dropped when the screen opens.
    moves.push_back({"from past the last item", page.Items + 9, +1, 0});
    for (const testsupport::FocusMove& move : moves) {
      SCOPED_TRACE(std::to_string(page.Items) + " items: " + move.Name);
      Screen.Open(move.From);
      Screen.Move(move.Steps);
      EXPECT_EQ(Screen.Focus(), move.Want);
    }
  }
}

TEST_F(ScreenTest, MoveRowsKeepsTheColumnWithinTheCells) {
  Screen.Open(CellIndex(0, Column::kKey2));
  Screen.MoveRows(1);
  EXPECT_EQ(Screen.Focus(), CellIndex(1, Column::kKey2));
  Screen.MoveRows(-1);
  Screen.MoveRows(-1);
  EXPECT_EQ(Screen.Focus(), 5);  // DEFAULTS, the item above the cells
  Screen.Open(CellIndex(25, Column::kJoystick));
  Screen.MoveRows(2);
  EXPECT_EQ(Screen.Focus(), kControlsItems - 1);  // CLOSE
  Screen.MoveRows(1);
  EXPECT_EQ(Screen.Focus(), 0);  // outside the cells, as Move
}

TEST_F(ScreenTest, TabsShowTheirPageByActivationAndClick) {
  Screen.Open(1);
  Screen.Activate();
  EXPECT_EQ(Screen.CurrentPage(), Page::kSound);
  EXPECT_EQ(Screen.Focus(), 1);
  EXPECT_EQ(Screen.ItemCount(), 8);

  const auto [x, y] = Centre(Screen::TabRect(Page::kPicture));
  EXPECT_TRUE(Screen.ClickAt(x, y));
  EXPECT_EQ(Screen.CurrentPage(), Page::kPicture);
  EXPECT_EQ(Screen.Focus(), 2);

  // A focus the new page has no item for is dropped.
  Screen.ShowPage(Page::kControls);
  Screen.Open(40);
  Screen.ShowPage(Page::kSound);
  EXPECT_EQ(Screen.Focus(), Screen::kNoFocus);
  // The page stays across closing and opening.
  Screen.Close();
  Screen.Open();
  EXPECT_EQ(Screen.CurrentPage(), Page::kSound);
  EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(ScreenTest, ButtonsCallTheHost) {
  Screen.Open();
  for (int i : {3, 4, 5}) {
    Screen.Open(i);
    Screen.Activate();
  }
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"next", "clear", "defaults"}));
  const auto [x, y] = Centre(Screen::CloseRect());
  EXPECT_TRUE(Screen.ClickAt(x, y));
  EXPECT_FALSE(Screen.IsOpen());
  EXPECT_EQ(Screen.Focus(), kControlsItems - 1);
}

TEST_F(ScreenTest, ClickingACellWaitsForItsBinding) {
  Screen.Open();
  const auto [x, y] = Centre(Screen::CellRect(4, Column::kJoystick));
  EXPECT_TRUE(Screen.ClickAt(x, y));
  ASSERT_TRUE(Screen.Waiting());
  EXPECT_EQ(*Screen.Waiting(), (Cell{4, Column::kJoystick}));
  EXPECT_EQ(Screen.Focus(), CellIndex(4, Column::kJoystick));

  // While it waits, navigation and clicks do nothing.
  Screen.Move(1);
  Screen.MoveRows(1);
  Screen.Hover(x, y + 11);
  Screen.Activate();
  EXPECT_FALSE(Screen.ClickAt(Centre(Screen::CloseRect()).first, Centre(Screen::CloseRect()).second));
  EXPECT_EQ(Screen.Focus(), CellIndex(4, Column::kJoystick));
  EXPECT_TRUE(Screen.IsOpen());
  EXPECT_EQ(*Screen.Waiting(), (Cell{4, Column::kJoystick}));

  Screen.EndWaiting();
  EXPECT_FALSE(Screen.Waiting());
  Screen.Move(1);
  Screen.Activate();
  EXPECT_EQ(*Screen.Waiting(), (Cell{5, Column::kKey1}));
  // Closing, opening again or changing pages ends the wait.
  Screen.Close();
  EXPECT_FALSE(Screen.Waiting());
  Screen.Open(CellIndex(0, Column::kKey1));
  Screen.Activate();
  Screen.Open();
  EXPECT_FALSE(Screen.Waiting());
  EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(ScreenTest, ScrollingKeepsTheFocusedRowInSight) {
  Screen.Open(0);
  Screen.Move(-1);  // CLOSE
  Screen.Move(-1);  // the last row's joystick cell
  EXPECT_EQ(Screen.FirstRow(), kRows - Screen::kVisibleRows);
  EXPECT_EQ(Screen.ItemAt(CellIndex(26, Column::kJoystick)).Area, Screen::CellRect(13, Column::kJoystick));
  EXPECT_EQ(Screen.ItemAt(CellIndex(0, Column::kKey1)).Area, Rect{});

  // The top slot now holds row 13: a click there lands on it.
  auto [x, y] = Centre(Screen::CellRect(0, Column::kKey1));
  EXPECT_TRUE(Screen.ClickAt(x, y));
  EXPECT_EQ(*Screen.Waiting(), (Cell{13, Column::kKey1}));
  Screen.EndWaiting();

  // Below the last slot there is nothing to click, though rows exist there
  // when the list is at its top.
  const Rect below = Screen::CellRect(Screen::kVisibleRows, Column::kKey1);
  Screen.Open(5);      // DEFAULTS
  Screen.MoveRows(1);  // row 0, key 1
  EXPECT_EQ(Screen.Focus(), CellIndex(0, Column::kKey1));
  EXPECT_EQ(Screen.FirstRow(), 0);
  EXPECT_EQ(Screen.At(below.X + 2, below.Y + 2), -1);

  // Stepping down row by row scrolls one row at a time once past the last slot.
  for (int row = 1; row < kRows; ++row) {
    Screen.MoveRows(1);
    EXPECT_EQ(Screen.FirstRow(), std::max(0, row - Screen::kVisibleRows + 1)) << row;
  }
  // Hovering empty space keeps the focus; hovering a row in sight takes it.
  const int focus = Screen.Focus();
  Screen.Hover(380, 210);
  EXPECT_EQ(Screen.Focus(), focus);
  std::tie(x, y) = Centre(Screen::CellRect(2, Column::kKey2));
  Screen.Hover(x, y);
  EXPECT_EQ(Screen.Focus(), CellIndex(15, Column::kKey2));
  EXPECT_EQ(Screen.FirstRow(), 13);
}

TEST_F(ScreenTest, WheelAndScrollBarMoveTheListWithTheFocus) {
  Screen.Open(CellIndex(2, Column::kKey2));
  Screen.Scroll(5);
  EXPECT_EQ(Screen.FirstRow(), 5);
  EXPECT_EQ(Screen.Focus(), CellIndex(5, Column::kKey2));  // dragged along into sight
  Screen.Scroll(100);
  EXPECT_EQ(Screen.FirstRow(), kRows - Screen::kVisibleRows);
  EXPECT_EQ(Screen.Focus(), CellIndex(13, Column::kKey2));
  Screen.Scroll(-100);
  EXPECT_EQ(Screen.FirstRow(), 0);
  EXPECT_EQ(Screen.Focus(), CellIndex(13, Column::kKey2));  // still in sight
  Screen.Open(3);
  Screen.Scroll(2);
  EXPECT_EQ(Screen.Focus(), 3);  // a focus outside the list stays

  // A click in the bar below its thumb pages down, above it pages up; the
  // thumb itself and the bar beside a list that fits do nothing.
  const Rect bar = Screen::ScrollBarRect();
  Screen.Scroll(-100);
  EXPECT_FALSE(Screen.ClickAt(bar.X + 1, bar.Y + 1));  // the thumb at the top
  EXPECT_TRUE(Screen.ClickAt(bar.X + 1, bar.Y + bar.H - 1));
  EXPECT_EQ(Screen.FirstRow(), kRows - Screen::kVisibleRows);
  EXPECT_TRUE(Screen.ClickAt(bar.X - 2, bar.Y + 1));
  EXPECT_EQ(Screen.FirstRow(), 0);
  EXPECT_EQ(Screen.Focus(), 3);
  EXPECT_TRUE(Host.Calls.empty());

  Screen.ShowPage(Page::kSound);
  Screen.Scroll(5);
  Screen.ShowPage(Page::kControls);
  EXPECT_EQ(Screen.FirstRow(), 0);
  Host.Labels.resize(Screen::kVisibleRows);
  EXPECT_FALSE(Screen.ClickAt(bar.X + 1, bar.Y + bar.H - 1));
}

TEST_F(ScreenTest, FewRowsFitWithoutScrolling) {
  Host.Labels.resize(3);
  Screen.Open(0);
  Screen.Move(-2);  // the last row's joystick cell
  EXPECT_EQ(Screen.Focus(), CellIndex(2, Column::kJoystick));
  EXPECT_EQ(Screen.FirstRow(), 0);
  const Rect fourth = Screen::CellRect(3, Column::kKey1);
  EXPECT_EQ(Screen.At(fourth.X + 2, fourth.Y + 2), -1);
}

TEST_F(ScreenTest, StepsClampAndCycle) {
  struct Case {
    const char* What;
    options::Value Value;
    int Start;
    bool More;
    const char* Call;  // "" for none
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
      {"sync up", Value::kSync, 0, true, "sync 1"},
      {"sync wraps up", Value::kSync, 3, true, "sync 0"},
      {"sync wraps down", Value::kSync, 0, false, "sync 3"},
      {"frame delay from auto up", Value::kFrameDelay, -1, true, "frame delay 0"},
      {"frame delay from 0 down to auto", Value::kFrameDelay, 0, false, "frame delay -1"},
      {"frame delay at auto", Value::kFrameDelay, -1, false, ""},
      {"frame delay up", Value::kFrameDelay, 7, true, "frame delay 8"},
      {"frame delay at the top", Value::kFrameDelay, 14, true, ""},
  };
  for (const Case& c : cases) {
    FakeHost h;
    h.VolumePercent = h.Latency = h.ScalingIndex = h.ScanlinesIndex = h.SyncIndex = h.FrameDelayMs = c.Start;
    options::Screen screen(h);
    screen.ShowPage(c.Value == Value::kVolume || c.Value == Value::kLatency ? Page::kSound : Page::kPicture);
    screen.Open();
    const auto [x, y] = Centre(Screen::StepRect(c.Value, c.More));
    EXPECT_TRUE(screen.ClickAt(x, y)) << c.What;
    EXPECT_EQ(h.Calls, std::string(c.Call).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Call})
        << c.What;
  }
}

}  // namespace
}  // namespace options
