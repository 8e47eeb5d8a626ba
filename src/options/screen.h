#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "options/host.h"
#include "video/image.h"
#include "video/rect.h"

namespace options {

// The display names of the picture settings; the host's values index them.
inline constexpr std::array<std::string_view, 3> kScalingNames = {"INTEGER", "FIT", "STRETCH"};
inline constexpr std::array<std::string_view, 3> kScanlineNames = {"OFF", "LIGHT", "STRONG"};
inline constexpr std::array<std::string_view, 4> kSyncNames = {"AUTO", "DISPLAY", "CLOCK", "FREE"};
// The frame delays the screen steps through: AUTO, then 0 to the longest, in
// milliseconds.
inline constexpr int kAutoFrameDelay = -1;
inline constexpr int kMaxFrameDelayMs = 14;
// The latencies the screen steps through, in milliseconds.
inline constexpr std::array<int, 9> kLatencySteps = {20, 30, 40, 50, 70, 100, 150, 200, 250};
inline constexpr int kVolumeStep = 10;

enum class Page { kControls, kSound, kPicture };

// A value of the sound and picture pages.
enum class Value { kVolume, kLatency, kScaling, kScanlines, kSync, kFrameDelay };

// What a clickable region of the options screen does.
enum class ItemKind {
  kTab,            // shows its page
  kClose,          // closes the screen
  kJoystick,       // shows the next joystick
  kClearJoystick,  // drops the shown joystick's bindings
  kDefaults,       // every binding back to its factory value
  kBinding,        // waits for a new binding of its cell
  kLess,           // steps a value down
  kMore,           // steps a value up
};

// One binding cell: a row of the controls page and a column.
struct Cell {
  int Row = 0;
  Column Col = Column::kKey1;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// One focusable region of the screen. Fields a kind does not use keep their defaults.
struct Item {
  video::Rect Area{};  // empty for a binding cell scrolled out of sight
  ItemKind Kind = ItemKind::kClose;
  Page Tab = Page::kControls;      // kTab
  Cell Binding{};                  // kBinding
  Value Setting = Value::kVolume;  // kLess and kMore

  friend bool operator==(const Item&, const Item&) = default;
};

// The options screen: controls and their bindings, sound and picture, one page
// at a time, drawn in the DIP screen's style into the same 384 by 216 image and
// driven the same way. Its items in focus order: the three tabs, the page's
// items top to bottom and left to right, then CLOSE. The controls page lists
// more rows than fit, so it scrolls to keep the focused row in sight.
//
// Everything runs on the frame-loop thread. Drawing allocates nothing.
class Screen {
 public:
  static constexpr int kNoFocus = -1;
  // Rows of the controls page in sight at once, and their geometry.
  static constexpr int kVisibleRows = 14;
  static constexpr int kListTop = 58;
  static constexpr int kRowPitch = 11;

  // A closed screen on the controls page with nothing focused. The host
  // outlives the screen.
  explicit Screen(Host& host) : host_(&host) {}

  bool IsOpen() const { return open_; }
  // Opens the screen on its last page with the focus on item number focus
  // (kNoFocus for none); it does not wait for a binding.
  void Open(int focus = kNoFocus);
  // Closes the screen, ending any wait for a binding.
  void Close();
  // The index of the focused item, kNoFocus for none.
  int Focus() const { return focus_; }

  Page CurrentPage() const { return page_; }
  // Shows page; a focus past the page's items is dropped.
  void ShowPage(Page page);
  // The first controls row in sight.
  int FirstRow() const;

  // The cell waiting for its next key or joystick input, if any. While the
  // screen waits, the owner learns the input, tells its host and then calls
  // EndWaiting; navigation and clicks do nothing meanwhile.
  std::optional<Cell> Waiting() const { return waiting_; }
  void EndWaiting() { waiting_.reset(); }

  // The number of items of the page shown, and item number index of them
  // (which must exist).
  int ItemCount() const;
  Item ItemAt(int index) const;
  // Every item of the page in focus order. Built anew on each call.
  std::vector<Item> Items() const;
  // The index of the item in sight containing (x, y), or -1.
  int At(int x, int y) const;

  // Performs the action of item.
  void Click(const Item& item);
  // Focuses and clicks the item under (x, y), or scrolls a page on a click
  // in the scroll bar; false when there is neither.
  bool ClickAt(int x, int y);
  // Clicks the focused item, when there is one.
  void Activate();
  // Moves the focus by steps places, wrapping; from no focus it goes to the first item.
  void Move(int steps);
  // As Move, but within the binding cells by whole rows, keeping the column;
  // leaving them upwards lands on the item above them, downwards on CLOSE.
  void MoveRows(int steps);
  // Focuses the item under (x, y); empty space keeps the focus.
  void Hover(int x, int y);
  // Scrolls the controls list by rows (the mouse wheel; negative is up),
  // within its ends. A focused cell scrolled out of sight gives the focus to
  // the cell of its column on the nearest row in sight.
  void Scroll(int rows);

  // Draws the whole screen into a 384 by 216 image.
  void Draw(video::Image& image) const;

  // Geometry, shared by the items and the drawing.
  static video::Rect TabRect(Page page);
  static video::Rect CloseRect();
  // A binding cell of a row in sight at slot (0 for the top row in sight).
  static video::Rect CellRect(int slot, Column column);
  // The scroll bar beside the list, drawn when the rows do not all fit; a
  // click above or below its thumb scrolls a page (ClickAt).
  static video::Rect ScrollBarRect();
  // The thumb of the scroll bar: the rows in sight as a part of the whole list.
  video::Rect ScrollThumb() const;
  // The values of the sound or picture page, top line first.
  static std::span<const Value> ValuesOf(Page page);
  // The "<" (less) or ">" (more) item of a value's line.
  static video::Rect StepRect(Value value, bool more);
  // The line of a value: its label, arrows and value.
  static video::Rect ValueRowRect(Value value);

 private:
  // The index of the first binding cell on the controls page.
  static constexpr int kFirstCell = 6;

  int Rows() const;
  // The last first row: the list's end at the bottom slot.
  int LastFirstRow() const;
  // The index of item in focus order, which must be on the page shown.
  void SetFocus(int focus);
  // Steps a value of the sound or picture page, down or up.
  void Step(Value value, bool more);

  Host* host_;
  bool open_ = false;
  int focus_ = kNoFocus;
  Page page_ = Page::kControls;
  int firstRow_ = 0;
  std::optional<Cell> waiting_;
};

}  // namespace options
