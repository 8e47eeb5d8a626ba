/*
 * Paints the options screen from scratch on each call, reading the state from Screen and the
 * labels, binding texts and values from its host. Draw lays down the background, title, tabs,
 * CLOSE and a help line, then hands the rest to DrawControls or DrawValues according to the page.
 * Rectangles come from the same Screen functions that serve hit testing, so what is drawn and what
 * can be clicked coincide. The focus is passed down as an item index and compared with indices
 * worked out here, which therefore have to follow the numbering in ItemAt. Later shapes cover
 * earlier ones, so the order of calls matters.
 */
#include <algorithm>
#include <charconv>

#include "dipui/font.h"
#include "dipui/palette.h"
#include "dipui/raster.h"
#include "dipui/text.h"
#include "options/screen.h"
#include "video/draw.h"

namespace options {

namespace {

using dipui::Box;
using dipui::Centred;
using dipui::DrawText;
using dipui::TextWidth;
using video::Rect;

constexpr std::string_view kTitle = "OPTIONS";
// Indexed by the number of the Page, as kColumnNames is by that of the Column; both depend on the
// order of those enums.
constexpr std::array<std::string_view, 3> kTabNames = {"CONTROLS", "SOUND", "PICTURE"};
constexpr std::array<std::string_view, 3> kColumnNames = {"KEY 1", "KEY 2", "JOYSTICK"};
// The keys named here are the fixed ones, which work whatever the bindings.
constexpr std::string_view kControlsHelp =
    "CHOOSE A CELL, THEN PRESS THE KEY OR JOYSTICK INPUT FOR IT. ESC, F1, HOME OR B CLOSES.";
constexpr std::string_view kValuesHelp = "ARROWS / D-PAD MOVE, ENTER / A CHANGES. ESC, F1, HOME OR B CLOSES.";
constexpr std::string_view kWaitingHelp = "PRESS A KEY OR JOYSTICK INPUT - ESC/HOME CANCELS, DELETE CLEARS";
constexpr std::string_view kSoundNote =
    "LOWER CAN CRACKLE, HIGHER DELAYS THE SOUND. 70 MS SUITS MOST MACHINES. 100% IS THE BOARD'S OWN LEVEL.";
constexpr std::string_view kPictureNote =
    "INTEGER KEEPS EVERY PIXEL THE SAME SIZE, FIT FILLS THE WINDOW AND KEEPS THE SHAPE, STRETCH FILLS IT ALL. "
    "SCANLINES SHOW AT A SCALE OF 2 AND ABOVE, NEVER IN SCREENSHOTS OR RECORDINGS. SYNC: DISPLAY FOLLOWS A 60, 120 "
    "OR 240 HZ SCREEN, CLOCK KEEPS 60 HZ, FREE SUITS ADAPTIVE-SYNC SCREENS. FRAME DELAY READS THE KEYS LATER IN "
    "THE REFRESH. F5 SHOWS THE PACING.";
constexpr int kLabelX = 16;
// From x = 16 this ends at 102, two pixels short of the first cell at 104.
constexpr int kLabelW = 86;  // the widest label that fits before the first cell
constexpr int kRight = 370;  // the right edge of the widest items

// Draws text at (x, y) and returns the pen position after it.
int DrawPiece(video::Image& image, int x, int y, std::string_view text, video::Color colour) {
  DrawText(image, x, y, text, colour);
  // A character advances the pen by 4 pixels, so "JOYSTICK: " moves it by 40.
  return x + 4 * dipui::CharCount(text);
}

// Draws text in capitals, clipped to width pixels: a text too long loses its
// tail for a '.' in the last place that fits, so a cut name never passes for
// a whole one. Returns the pen position after it.
int DrawFitted(video::Image& image, int x, int y, std::string_view text, int width, video::Color colour) {
  // The gap after the last character need not fit, so n characters take 4n - 1 pixels: 72 pixels
  // hold 73 / 4 = 18.
  const int fits = (width + 1) / 4;
  const int n = dipui::CharCount(text);
  // A name of 19 characters where 18 fit shows 17 and the '.'. When nothing fits this is -1, the
  // loop does not run, and the test of fits below keeps the '.' away too.
  const int shown = n <= fits ? n : fits - 1;
  size_t i = 0;
  for (int k = 0; k < shown; ++k) {
    const size_t at = i;
    // NextChar moves i past one whole character, so at and i enclose its bytes and a character of
    // several bytes is not split. Only the single bytes a to z are changed to capitals.
    dipui::NextChar(text, i);
    std::string_view piece = text.substr(at, i - at);
    // piece may point at this, so it has to live until DrawPiece has run.
    char folded = 0;
    if (piece.size() == 1 && piece[0] >= 'a' && piece[0] <= 'z') {
      folded = static_cast<char>(piece[0] - 'a' + 'A');
      piece = {&folded, 1};
    }
    x = DrawPiece(image, x, y, piece, colour);
  }
  if (shown < n && fits > 0) x = DrawPiece(image, x, y, ".", dipui::kDim);
  return x;
}

// The focus frame's colour for item number item, else plain.
video::Color OutlineFor(int item, int focus, video::Color plain) { return item == focus ? dipui::kFocus : plain; }

// A button with a centred caption.
void DrawButton(video::Image& image, Rect area, std::string_view caption, bool focused, video::Color text) {
  Box(image, area, dipui::kRowFill, focused ? dipui::kFocus : dipui::kOutline);
  Centred(image, area, caption, 1, text);
}

// The "<" or ">" of a value: a button holding a small solid triangle.
void DrawArrow(video::Image& image, Rect area, bool more, bool focused) {
  Box(image, area, dipui::kRowFill, focused ? dipui::kFocus : dipui::kOutline);
  // In a 14 by 14 area the triangle covers four columns from X + 5, centred on Y + 6. The columns
  // are 1, 3, 5 and 7 pixels high, growing away from the tip, which is on the left for "<" and on
  // the right for ">".
  const int cx = area.X + area.W / 2 - 2, cy = area.Y + (area.H - 1) / 2;
  for (int i = 0; i < 4; ++i) {
    const int x = more ? cx + 3 - i : cx + i;
    video::Fill(image, {x, cy - i, 1, 2 * i + 1}, dipui::kText);
  }
}

// Text wrapped from (x, y) within width, a line every 8 pixels; returns the y after it.
int DrawWrapped(video::Image& image, int x, int y, std::string_view text, int width) {
  // NextLine reports through more whether another line follows, so at least one line is drawn.
  for (bool more = true; more;) {
    DrawText(image, x, y, dipui::NextLine(text, width, more), dipui::kDim);
    y += 8;
  }
  return y;
}

void DrawControls(video::Image& image, const Screen& screen, Host& host, int focus) {
  const std::string_view name = host.JoystickName();
  // Items 3 to 5 are the joystick and the two buttons only while the controls page is shown; on
  // another page the same indices belong to the arrows of its values.
  const Rect joystick = screen.ItemAt(3).Area;
  Box(image, joystick, dipui::kRowFill, OutlineFor(3, focus, dipui::kOutline));
  // Centres text 5 pixels high: in the 12 pixel box it starts 3 pixels down.
  const int ty = joystick.Y + (joystick.H - 5) / 2;
  if (name.empty()) {
    DrawText(image, joystick.X + 4, ty, "NO JOYSTICK", dipui::kDim);
  } else {
    const int x = DrawPiece(image, joystick.X + 4, ty, "JOYSTICK: ", dipui::kDim);
    // The name gets what the prefix leaves: from x = 58 to 220 there are 162 pixels, enough for 40
    // characters.
    DrawFitted(image, x, ty, name, joystick.X + joystick.W - 4 - x, dipui::kText);
  }
  // Without a joystick the caption is dimmed, but the button can still be focused and clicked.
  DrawButton(image, screen.ItemAt(4).Area, "CLEAR JOYSTICK", focus == 4, name.empty() ? dipui::kDim : dipui::kText);
  DrawButton(image, screen.ItemAt(5).Area, "DEFAULTS", focus == 5, dipui::kText);

  const int headY = Screen::kListTop - 8;
  DrawText(image, kLabelX, headY, "CONTROL", dipui::kDim);
  for (int c = 0; c < 3; ++c) {
    // Slot 0 serves only to get the column's x, so the headings line up with the text in the
    // cells.
    DrawText(image, Screen::CellRect(0, static_cast<Column>(c)).X + 4, headY, kColumnNames[c], dipui::kDim);
  }

  const int rows = std::max(0, host.ControlCount());
  const std::optional<Cell> waiting = screen.Waiting();
  // Ends at the last slot or the last row, whichever comes first, so the host is not asked for a
  // row past its list.
  for (int slot = 0; slot < Screen::kVisibleRows && screen.FirstRow() + slot < rows; ++slot) {
    const int row = screen.FirstRow() + slot;
    const int y = Screen::kListTop + Screen::kRowPitch * slot;
    const bool rowWaits = waiting && waiting->Row == row;
    DrawFitted(image, kLabelX, y + 2, host.ControlLabel(row), kLabelW, rowWaits ? dipui::kTitle : dipui::kFieldName);
    for (int c = 0; c < 3; ++c) {
      const auto column = static_cast<Column>(c);
      const Rect cell = Screen::CellRect(slot, column);
      // The 6 is Screen's private kFirstCell and must change with it. The number counts from the
      // top of the list, not of the view: row 2, KEY 2 is 6 + 6 + 1 = 13 wherever the list is
      // scrolled.
      const int item = 6 + 3 * row + c;
      // A waiting cell is filled in the focus colour whether focused or not, and PRESS stands in
      // place of its binding.
      if (rowWaits && waiting->Col == column) {
        Box(image, cell, dipui::kFocus, dipui::kFocus);
        Centred(image, cell, "PRESS", 1, dipui::kBackground);
        continue;
      }
      Box(image, cell, dipui::kRowFill, OutlineFor(item, focus, dipui::kOutline));
      const std::string_view text = host.BindingText(row, column);
      if (text.empty()) {
        DrawText(image, cell.X + 4, y + 2, "-", dipui::kDim);
      } else {
        DrawFitted(image, cell.X + 4, y + 2, text, cell.W - 8, dipui::kText);
      }
    }
    if (host.MoreKeys(row)) {
      // Between the second key and the joystick: this control has more keys.
      const Rect key2 = Screen::CellRect(slot, Column::kKey2);
      // The mark goes into the 8 pixel gap between the cells, at x = 274 with the next cell at
      // 280.
      DrawText(image, key2.X + key2.W + 2, y + 2, "+", dipui::kText);
    }
  }

  // Holds exactly when LastFirstRow is above 0, the condition under which ClickAt accepts clicks
  // on the bar.
  if (rows > Screen::kVisibleRows) {
    // The scroll bar and its thumb.
    video::Fill(image, Screen::ScrollBarRect(), dipui::kRowFill);
    video::Fill(image, screen.ScrollThumb(), dipui::kDim);
  }
}

// The text of a value as shown, written into buffer.
std::string_view ValueText(Value value, Host& host, std::array<char, 16>& buffer) {
  // A number from the host outside the table shows as "?" instead of indexing past its end.
  const auto name = [](const auto& names, int v) {
    return v >= 0 && v < static_cast<int>(names.size()) ? names[v] : "?";
  };
  switch (value) {
    case Value::kVolume:
    case Value::kLatency: {
      const bool volume = value == Value::kVolume;
      // 11 characters hold any 32-bit int with its sign, so the conversion cannot run out of room,
      // and the longest unit brings the total to 14 of the 16.
      char* end = std::to_chars(buffer.data(), buffer.data() + 11, volume ? host.Volume() : host.LatencyMs()).ptr;
      const std::string_view unit = volume ? "%" : " MS";
      end = std::copy(unit.begin(), unit.end(), end);
      // The result points into the caller's buffer, which must stay alive and unchanged while the
      // text is in use.
      return {buffer.data(), static_cast<size_t>(end - buffer.data())};
    }
    case Value::kScaling:
      return name(kScalingNames, host.Scaling());
    case Value::kScanlines:
      return name(kScanlineNames, host.Scanlines());
    case Value::kSync:
      return name(kSyncNames, host.Sync());
    case Value::kFrameDelay: {
      const int ms = host.FrameDelay();
      // Tested before formatting, so every negative delay reads AUTO, not just -1.
      if (ms < 0) return "AUTO";
      char* end = std::to_chars(buffer.data(), buffer.data() + 11, ms).ptr;
      end = std::ranges::copy(std::string_view(" MS"), end).out;
      return {buffer.data(), static_cast<size_t>(end - buffer.data())};
    }
  }
  return "?";
}

void DrawValues(video::Image& image, const Screen& screen, Host& host, int focus) {
  const bool sound = screen.CurrentPage() == Page::kSound;
  const std::span<const Value> values = Screen::ValuesOf(screen.CurrentPage());
  // In the order of the Value enum, not of the lines on a page, because the value itself is the
  // index.
  constexpr std::array<std::string_view, 6> kLabels = {"VOLUME",    "LATENCY", "SCALING",
                                                       "SCANLINES", "SYNC",    "FRAME DELAY"};
  for (int k = 0; k < static_cast<int>(values.size()); ++k) {
    const Value value = values[k];
    const Rect row = Screen::ValueRowRect(value);
    Box(image, row, dipui::kRowFill, dipui::kOutline);
    DrawText(image, row.X + 6, row.Y + (row.H - 5) / 2, kLabels[static_cast<int>(value)], dipui::kFieldName);
    const Rect less = Screen::StepRect(value, false), more = Screen::StepRect(value, true);
    // Matches ItemAt, where each value takes two indices after the three tabs: the second value
    // has 5 for "<" and 6 for ">".
    DrawArrow(image, less, false, focus == 3 + 2 * k);
    DrawArrow(image, more, true, focus == 4 + 2 * k);
    std::array<char, 16> buffer{};
    // The text is centred in the space between the arrows, from x = 194 to 262.
    Centred(image, {less.X + less.W, less.Y, more.X - less.X - less.W, less.H}, ValueText(value, host, buffer), 1,
            dipui::kText);
    if (value == Value::kVolume) {
      // A gauge of the volume beside its arrows.
      const Rect gauge{more.X + more.W + 10, row.Y + 7, kRight - 6 - (more.X + more.W + 10), 4};
      video::Fill(image, gauge, dipui::kOutline);
      // Keeps the filled part inside the gauge for a volume out of range; the text beside it still
      // shows the host's number.
      const int v = std::clamp(host.Volume(), 0, 100);
      video::Fill(image, {gauge.X, gauge.Y, gauge.W * v / 100, gauge.H}, dipui::kFieldName);
    }
  }
  // The note starts 6 pixels under the last line, so it moves down when a page gains a value.
  // back() needs a page with at least one value.
  const Rect last = Screen::ValueRowRect(values.back());
  DrawWrapped(image, 14, last.Y + last.H + 6, sound ? kSoundNote : kPictureNote, kRight - 14);
}

}  // namespace

void Screen::Draw(video::Image& image) const {
  const int items = ItemCount();
  // The list may have shrunk since the focus was set. A number past the end is drawn as no focus,
  // while focus_ itself stays as it is.
  const int focus = focus_ >= 0 && focus_ < items ? focus_ : kNoFocus;

  video::Fill(image, {0, 0, 384, 216}, dipui::kBackground);
  DrawText(image, 14, 8, kTitle, dipui::kTitle, 2);
  for (int t = 0; t < 3; ++t) {
    const auto page = static_cast<Page>(t);
    const bool shown = page == page_;
    const Rect tab = TabRect(page);
    // The focus colour takes precedence over the outline that marks the tab shown, which then
    // stands out by its fill and brighter caption.
    Box(image, tab, shown ? dipui::kRowFill : dipui::kBackground,
        OutlineFor(t, focus, shown ? dipui::kLever : dipui::kOutline));
    Centred(image, tab, kTabNames[t], 1, shown ? dipui::kText : dipui::kDim);
  }
  DrawButton(image, CloseRect(), "CLOSE", focus == items - 1, dipui::kText);

  // If the list shrank below the waiting row, the host is not asked for its label and the ordinary
  // help line appears.
  if (waiting_ && waiting_->Row < host_->ControlCount()) {
    // What is waiting and for what, e.g. "FIRE, KEY 2: PRESS A KEY ...".
    int x = DrawFitted(image, 14, 24, host_->ControlLabel(waiting_->Row), kLabelW, dipui::kTitle);
    x = DrawPiece(image, x, 24, ", ", dipui::kTitle);
    x = DrawPiece(image, x, 24, kColumnNames[static_cast<int>(waiting_->Col)], dipui::kTitle);
    x = DrawPiece(image, x, 24, ": ", dipui::kTitle);
    DrawText(image, x, 24, kWaitingHelp, dipui::kTitle);
  } else {
    DrawText(image, 14, 24, page_ == Page::kControls ? kControlsHelp : kValuesHelp, dipui::kDim);
  }

  if (page_ == Page::kControls) {
    DrawControls(image, *this, *host_, focus);
  } else {
    DrawValues(image, *this, *host_, focus);
  }
}

}  // namespace options
