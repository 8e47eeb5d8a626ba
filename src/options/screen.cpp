/*
 * Keeps the state of the options screen and turns pointer, wheel and directional input into
 * changes of it or calls on the host. Nearly everything goes through one item index: ItemCount and
 * ItemAt derive the items from the page shown and the host's current row count, At finds an index
 * from a point, SetFocus stores it, and Click performs the item's action. Since the host's list
 * can change length between calls, indices and the scroll position are checked against it again
 * when used. A waiting cell blocks navigation and pointer input until the wait is ended.
 */
#include "options/screen.h"

#include <algorithm>

namespace options {

namespace {

constexpr int kTabs = 3;

// The order in these two lists sets both the line a value is drawn on and its item indices.
constexpr std::array kSoundValues{Value::kVolume, Value::kLatency};
constexpr std::array kPictureValues{Value::kScaling, Value::kScanlines, Value::kSync, Value::kFrameDelay};

// The line of a value on its page: the first value of a page on line 0.
int LineOf(Value value) {
  // Must agree with kSoundValues: a sound value not named here would be looked up in the picture
  // list, and missing there would give the line past its last.
  const bool sound = value == Value::kVolume || value == Value::kLatency;
  const std::span<const Value> values = Screen::ValuesOf(sound ? Page::kSound : Page::kPicture);
  return static_cast<int>(std::ranges::find(values, value) - values.begin());
}

// Cycles through n names; a value matching none goes to the first.
int Cycled(int v, int n, int dir) { return v >= 0 && v < n ? ((v + dir) % n + n) % n : 0; }

}  // namespace

void Screen::Open(int focus) {
  open_ = true;
  waiting_.reset();
  focus_ = kNoFocus;
  // Checked against the page last shown; a number out of range leaves no focus. SetFocus also
  // scrolls a focused cell into sight.
  if (focus >= 0 && focus < ItemCount()) SetFocus(focus);
}

void Screen::Close() {
  open_ = false;
  waiting_.reset();
}

void Screen::ShowPage(Page page) {
  page_ = page;
  waiting_.reset();
  // The focus keeps its number, not its meaning: item 7 is the KEY 2 cell of the first row on the
  // controls page but CLOSE on the sound page. page_ must be set before this, as ItemCount depends
  // on it.
  if (focus_ >= ItemCount()) focus_ = kNoFocus;
}

std::span<const Value> Screen::ValuesOf(Page page) {
  // The arrays differ in length and so in type, hence the explicit span. Any page but sound gets
  // the picture values, so callers rule out the controls page first.
  return page == Page::kSound ? std::span<const Value>(kSoundValues) : kPictureValues;
}

int Screen::Rows() const { return std::max(0, host_->ControlCount()); }

int Screen::LastFirstRow() const { return std::max(0, Rows() - kVisibleRows); }

// Within the list's ends even when the host's list shrank since it scrolled.
int Screen::FirstRow() const { return std::min(firstRow_, LastFirstRow()); }

int Screen::ItemCount() const {
  // Controls: tabs, JOYSTICK, CLEAR JOYSTICK, DEFAULTS, three cells a row,
  // CLOSE. Sound and picture: tabs, "<" and ">" of each value, CLOSE.
  return page_ == Page::kControls ? kFirstCell + 3 * Rows() + 1
                                  : kTabs + 2 * static_cast<int>(ValuesOf(page_).size()) + 1;
}

video::Rect Screen::TabRect(Page page) { return {84 + 64 * static_cast<int>(page), 6, 60, 14}; }

video::Rect Screen::CloseRect() { return {316, 6, 54, 14}; }

video::Rect Screen::CellRect(int slot, Column column) {
  return {104 + 88 * static_cast<int>(column), kListTop + kRowPitch * slot, 80, kRowPitch - 1};
}

video::Rect Screen::ScrollBarRect() { return {366, kListTop, 4, kVisibleRows * kRowPitch - 1}; }

video::Rect Screen::ScrollThumb() const {
  const video::Rect bar = ScrollBarRect();
  const int rows = std::max(1, Rows());
  // With 28 rows scrolled to row 14, the 153 pixel bar gives y = 58 + 76 = 134 and h = 76. With
  // fewer rows than slots h exceeds the bar, and the last line cuts it back.
  const int y = bar.Y + bar.H * FirstRow() / rows;
  const int h = std::max(4, bar.H * kVisibleRows / rows);
  return {bar.X, y, bar.W, std::min(h, bar.Y + bar.H - y)};
}

video::Rect Screen::ValueRowRect(Value value) { return {14, 40 + 26 * LineOf(value), 356, 18}; }

video::Rect Screen::StepRect(Value value, bool more) {
  const video::Rect row = ValueRowRect(value);
  return {more ? 262 : 180, row.Y + 2, 14, 14};
}

Item Screen::ItemAt(int index) const {
  if (index < kTabs) {
    const auto tab = static_cast<Page>(index);
    return {.Area = TabRect(tab), .Kind = ItemKind::kTab, .Tab = tab};
  }
  // Tested before the page's own items, because the index of CLOSE moves with the page: with no
  // rows it is 6, which would otherwise be taken for the first cell.
  if (index == ItemCount() - 1) return {.Area = CloseRect(), .Kind = ItemKind::kClose};
  if (page_ != Page::kControls) {
    // Two items a value: on the picture page index 5 is "<" and 6 is ">" of the second value,
    // kScanlines.
    const Value value = ValuesOf(page_)[(index - kTabs) / 2];
    const bool more = (index - kTabs) % 2 == 1;
    return {.Area = StepRect(value, more), .Kind = more ? ItemKind::kMore : ItemKind::kLess, .Setting = value};
  }
  switch (index) {
    case 3:
      return {.Area = {14, 34, 210, 12}, .Kind = ItemKind::kJoystick};
    case 4:
      return {.Area = {228, 34, 72, 12}, .Kind = ItemKind::kClearJoystick};
    case 5:
      return {.Area = {304, 34, 66, 12}, .Kind = ItemKind::kDefaults};
    default:
      break;
  }
  const Cell cell{.Row = (index - kFirstCell) / 3, .Col = static_cast<Column>((index - kFirstCell) % 3)};
  const int slot = cell.Row - FirstRow();
  const bool inSight = slot >= 0 && slot < kVisibleRows;
  // At relies on the empty area containing no point, so a cell out of sight is reached by the
  // focus but not by the pointer.
  return {.Area = inSight ? CellRect(slot, cell.Col) : video::Rect{}, .Kind = ItemKind::kBinding, .Binding = cell};
}

std::vector<Item> Screen::Items() const {
  std::vector<Item> items;
  const int n = ItemCount();
  items.reserve(n);
  for (int i = 0; i < n; ++i) items.push_back(ItemAt(i));
  return items;
}

int Screen::At(int x, int y) const {
  const int n = ItemCount();
  for (int i = 0; i < n; ++i) {
    if (ItemAt(i).Area.Contains(x, y)) return i;
  }
  return -1;
}

void Screen::SetFocus(int focus) {
  focus_ = focus;
  if (page_ != Page::kControls || focus < kFirstCell || focus >= kFirstCell + 3 * Rows()) return;
  // Scroll just enough to bring the focused row into sight.
  const int row = (focus - kFirstCell) / 3;
  // Brings a stored position left over from a longer list back in range before comparing with it.
  // Focusing row 20 from position 0 then gives 20 - 14 + 1 = 7, so rows 7 to 20 are in sight.
  firstRow_ = FirstRow();
  if (row < firstRow_) firstRow_ = row;
  if (row >= firstRow_ + kVisibleRows) firstRow_ = row - kVisibleRows + 1;
}

void Screen::Step(Value value, bool more) {
  const int dir = more ? 1 : -1;
  switch (value) {
    case Value::kVolume: {
      // To the next multiple of the step in that direction, within 0 to 100.
      const int v = host_->Volume();
      // Rounds down before adding a step and up before taking one off: 45 goes to 50 or 40, and 40
      // goes down to 30.
      const int next = std::clamp(
          more ? (v / kVolumeStep + 1) * kVolumeStep : ((v + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep, 0, 100);
      if (next != v) host_->SetVolume(next);
      break;
    }
    case Value::kLatency: {
      // To the nearest listed latency in that direction; none beyond the ends.
      const int v = host_->LatencyMs();
      int next = v;
      if (more) {
        // upper_bound finds the first step above v, and lower_bound below finds the first not
        // under it, whose predecessor is smaller than v. So 70 goes to 100 or 50, and an unlisted
        // 60 to 70 or 50.
        const auto* it = std::upper_bound(kLatencySteps.begin(), kLatencySteps.end(), v);
        next = it != kLatencySteps.end() ? *it : kLatencySteps.back();
      } else {
        const auto* it = std::lower_bound(kLatencySteps.begin(), kLatencySteps.end(), v);
        next = it != kLatencySteps.begin() ? *(it - 1) : kLatencySteps.front();
      }
      if (next != v) host_->SetLatencyMs(next);
      break;
    }
    case Value::kScaling:
      host_->SetScaling(Cycled(host_->Scaling(), static_cast<int>(kScalingNames.size()), dir));
      break;
    case Value::kScanlines:
      host_->SetScanlines(Cycled(host_->Scanlines(), static_cast<int>(kScanlineNames.size()), dir));
      break;
    case Value::kSync:
      host_->SetSync(Cycled(host_->Sync(), static_cast<int>(kSyncNames.size()), dir));
      break;
    case Value::kFrameDelay: {
      // AUTO, then 0 to the longest delay, with no step beyond either end.
      const int v = host_->FrameDelay();
      // AUTO is -1, so stepping down from 0 reaches it without a special case; any negative value
      // steps up to 0.
      const int next = std::clamp(v < 0 ? (more ? 0 : kAutoFrameDelay) : v + dir, kAutoFrameDelay, kMaxFrameDelayMs);
      if (next != v) host_->SetFrameDelay(next);
      break;
    }
  }
}

void Screen::Click(const Item& item) {
  switch (item.Kind) {
    case ItemKind::kTab:
      ShowPage(item.Tab);
      break;
    case ItemKind::kClose:
      Close();
      break;
    case ItemKind::kJoystick:
      host_->NextJoystick();
      break;
    case ItemKind::kClearJoystick:
      host_->ClearJoystick();
      break;
    case ItemKind::kDefaults:
      host_->RestoreDefaults();
      break;
    case ItemKind::kBinding:
      // The item may have been built before the list shrank, so its row is checked again.
      if (item.Binding.Row >= 0 && item.Binding.Row < Rows()) waiting_ = item.Binding;
      break;
    case ItemKind::kLess:
    case ItemKind::kMore:
      Step(item.Setting, item.Kind == ItemKind::kMore);
      break;
  }
}

bool Screen::ClickAt(int x, int y) {
  if (waiting_) return false;
  const int i = At(x, y);
  if (i < 0) {
    // The scroll bar, a little wider than drawn for a finger: a page up
    // above the thumb, down below it.
    video::Rect bar = ScrollBarRect();
    // The cells end at x = 360 and the widened bar starts at 363, so the two do not overlap.
    bar.X -= 3;
    bar.W += 6;
    if (page_ != Page::kControls || LastFirstRow() == 0 || !bar.Contains(x, y)) return false;
    const video::Rect thumb = ScrollThumb();
    if (y >= thumb.Y && y < thumb.Y + thumb.H) return false;
    Scroll(y < thumb.Y ? -kVisibleRows : kVisibleRows);
    return true;
  }
  // The focus is set first because Click may change the page; the tabs have the same indices on
  // every page, so a clicked tab stays focused.
  SetFocus(i);
  Click(ItemAt(i));
  return true;
}

void Screen::Activate() {
  if (waiting_ || focus_ < 0 || focus_ >= ItemCount()) return;
  Click(ItemAt(focus_));
}

void Screen::Move(int steps) {
  if (waiting_) return;
  if (focus_ < 0) {
    SetFocus(0);
    return;
  }
  const int n = ItemCount();
  // The second remainder makes a negative result positive: with 8 items, one step back from item 0
  // gives (-1 + 8) % 8 = 7, CLOSE.
  SetFocus(((focus_ + steps) % n + n) % n);
}

void Screen::MoveRows(int steps) {
  const int cells = page_ == Page::kControls ? 3 * Rows() : 0;
  // Off the controls page cells is 0, so this always holds and the focus moves item by item.
  if (waiting_ || focus_ < kFirstCell || focus_ >= kFirstCell + cells) {
    Move(steps);
    return;
  }
  // A row holds three consecutive indices, so steps of 3 keep the column: 8 goes to 11.
  const int target = focus_ + 3 * steps;
  if (target < kFirstCell) {
    SetFocus(kFirstCell - 1);
  } else if (target >= kFirstCell + cells) {
    SetFocus(ItemCount() - 1);
  } else {
    SetFocus(target);
  }
}

void Screen::Scroll(int rows) {
  if (waiting_ || page_ != Page::kControls) return;
  firstRow_ = std::clamp(FirstRow() + rows, 0, LastFirstRow());
  if (focus_ < kFirstCell || focus_ >= kFirstCell + 3 * Rows()) return;
  // With the focus on 13 (row 2, KEY 2), scrolling from the top by 3 makes row 3 the nearest in
  // sight, and the focus becomes 6 + 9 + 1 = 16.
  const int row = std::clamp((focus_ - kFirstCell) / 3, firstRow_, firstRow_ + kVisibleRows - 1);
  focus_ = kFirstCell + 3 * row + (focus_ - kFirstCell) % 3;
}

void Screen::Hover(int x, int y) {
  if (waiting_) return;
  if (const int i = At(x, y); i >= 0) SetFocus(i);
}

}  // namespace options
