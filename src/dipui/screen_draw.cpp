#include <algorithm>

#include "dipui/font.h"
#include "dipui/palette.h"
#include "dipui/raster.h"
#include "dipui/screen.h"
#include "dipui/text.h"
#include "video/draw.h"

namespace dipui {

namespace {

constexpr std::string_view kInstructions =
    "CLICK A SWITCH OR A SETTING. THE GAME READS THEM AT START UP, SO PRESS RESET.";
constexpr std::string_view kKeys = "TAB OR ESC CLOSES. ARROWS / D-PAD MOVE, ENTER / A CHANGES.";

// Draws text at (x, y) and returns the pen position after it, so that a line
// can be drawn in pieces without building it.
int DrawPiece(video::Image& image, int x, int y, std::string_view text, video::Color colour) {
  DrawText(image, x, y, text, colour);
  return x + 4 * CharCount(text);
}

// A bank's heading, "SW IN1  (IN1 0A)", drawn piece by piece; returns the
// pen position after it.
int DrawHeading(video::Image& image, int x, int y, const Bank& bank, uint8_t v) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const char hex[2] = {kHex[v >> 4], kHex[v & 15]};
  x = DrawPiece(image, x, y, bank.Name, kText);
  x = DrawPiece(image, x, y, "  (", kText);
  x = DrawPiece(image, x, y, bank.Port, kText);
  x = DrawPiece(image, x, y, " ", kText);
  x = DrawPiece(image, x, y, {hex, 2}, kText);
  return DrawPiece(image, x, y, ")", kText);
}

const char* Numeral(int p) {
  static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
  return kDigits[p];
}

// The focus frame's colour for hit number hit, else plain.
video::Color OutlineFor(int hit, int focus, video::Color plain) { return hit == focus ? kFocus : plain; }

// Every bank: its box, heading, slots, levers and switch numbers, and the
// focus frame around a focused switch.
void DrawBanks(video::Image& image, const Screen& screen, int focus) {
  const SwitchTable& table = screen.Table();
  const int banks = static_cast<int>(table.Banks.size());
  const int bodyH = screen.BankBodyH();
  int counter = 0;  // index of the next switch hit
  for (int i = 0; i < banks; ++i) {
    const Bank& bank = table.Banks[i];
    const int y0 = screen.BankY(i);
    const uint8_t v = screen.BankValue(i);
    Box(image, {14, y0 + 4, 106, bodyH}, kBankFill, kBankOutline);
    DrawText(image, 124, y0 + 6, "ON", kLever);
    DrawText(image, 124, y0 + bodyH - 3, "OFF", kDim);
    const int end = DrawHeading(image, 14, y0 - 4, bank, v);
    if (i < static_cast<int>(screen.BootBanks().size()) && v != screen.BootBanks()[i]) {
      // Where the heading followed by two spaces ends: its pen position plus
      // two advances, less the blank column after the last space.
      DrawText(image, end + 2 * 4 - 1, y0 - 4, "CHANGED", kWarning);
    }
    const int sy = banks <= 2 ? y0 + 8 : y0 + 6;
    for (int p = 1; p <= 8; ++p) {
      const int x = 12 * p;
      video::Fill(image, {x + 8, sy, 10, 22}, kSlot);
      const int bit = bank.BitFor(p);
      if (bit < 0) {
        DrawText(image, x + 12, y0 + bodyH + 6, "-", kDim);
        continue;
      }
      // A switch whose bit reads 0 stands at the ON end, one that reads 1 at OFF.
      video::Fill(image, {x + 10, (v >> bit & 1) ? sy + 11 : sy + 2, 6, 9}, kLever);
      DrawText(image, x + 12, y0 + bodyH + 6, Numeral(p), kText);
      if (counter == focus) Outline(image, {x + 7, sy - 1, 12, 24}, kFocus);
      ++counter;
    }
  }
}

// One row per field: its name, the switches carrying it and its value.
void DrawFields(video::Image& image, const Screen& screen, int focus) {
  const SwitchTable& table = screen.Table();
  const int switches = screen.SwitchCount();
  // The switch labels line up in one column after the longest field name.
  int labelX = 76;
  for (const Field& field : table.Fields) labelX = std::max(labelX, TextWidth(field.Name) + 14);

  for (int j = 0; j < static_cast<int>(table.Fields.size()); ++j) {
    const Field& field = table.Fields[j];
    const video::Rect row = screen.FieldRect(j);
    const uint8_t v = screen.BankValue(field.Bank);
    Box(image, row, kRowFill, OutlineFor(switches + j, focus, kOutline));
    const int ty = row.Y + (row.H - 5) / 2;
    DrawText(image, row.X + 4, ty, field.Name, kFieldName);
    if (field.Bank >= 0 && field.Bank < static_cast<int>(table.Banks.size())) {
      Screen::SuffixBuffer buffer;
      const int x = DrawPiece(image, row.X + labelX, ty, table.Banks[field.Bank].Name, kDim);
      DrawText(image, x, ty, screen.SwitchSuffix(field, buffer), kDim);
    }
    const std::string& value = field.Describe(v);
    DrawText(image, row.X + row.W - TextWidth(value) - 4, ty, value, field.Warns(v) ? kWarning : kText);
  }
}

// The notes and the key help, wrapped beside the buttons until the bottom.
void DrawNotes(video::Image& image, const Screen& screen) {
  const SwitchTable& table = screen.Table();
  int y = static_cast<int>(table.Fields.size()) * screen.RowH() + 38;
  const auto drawLine = [&](std::string_view line) {
    for (bool more = true; more;) {
      if (y > 208) return false;
      DrawText(image, 136, y, NextLine(line, 244, more), kDim);
      y += 8;
    }
    return true;
  };
  bool room = true;
  for (const std::string& note : table.Notes) {
    if (!(room = drawLine(note))) break;
  }
  if (room) drawLine(kKeys);
}

// RESET with its blinking hint, DEFAULTS and CLOSE; hits is the number of hits.
void DrawButtons(video::Image& image, const Screen& screen, int hits, int focus) {
  const video::Rect reset = screen.ButtonRect(HitKind::kReset);
  Box(image, reset, kResetFill, OutlineFor(hits - 3, focus, kResetOutline));
  Centred(image, reset, "RESET", 2, kLever);
  // Blinks 20 frames on, 20 off while the game has not read the changes.
  if (screen.Pending() && (screen.Frames() / 20) % 2 == 0) {
    DrawText(image, reset.X, reset.Y - 8, "RESET TO APPLY CHANGES", kWarning);
  }

  const video::Rect defaults = screen.ButtonRect(HitKind::kDefaults);
  Box(image, defaults, kRowFill, OutlineFor(hits - 2, focus, kOutline));
  Centred(image, defaults, "DEFAULTS", 1, kText);

  const video::Rect close = screen.ButtonRect(HitKind::kClose);
  Box(image, close, kRowFill, OutlineFor(hits - 1, focus, kOutline));
  Centred(image, close, "CLOSE", 1, kText);
}

}  // namespace

void Screen::Draw(video::Image& image) const {
  const int hits = SwitchCount() + static_cast<int>(table_->Fields.size()) + 3;
  const int focus = focus_ >= 0 && focus_ < hits ? focus_ : kNoFocus;

  video::Fill(image, {0, 0, 384, 216}, kBackground);
  DrawText(image, 14, 8, table_->Title, kTitle, 2);
  DrawText(image, 14, 22, kInstructions, kDim);
  DrawBanks(image, *this, focus);
  DrawFields(image, *this, focus);
  DrawNotes(image, *this);
  DrawButtons(image, *this, hits, focus);
}

void Screen::DrawButton(video::Image& image, video::Rect area, bool hover, bool active) const {
  const std::string_view caption = AtDefaults() ? "DIP SWITCHES" : "DIP SWITCHES *";
  if (active) {
    // A game is running: the button stays visible but quiet, and ignores hover.
    Box(image, area, kIdleFill, kIdleOutline);
    Centred(image, area, caption, 1, kIdleCaption);
    return;
  }
  Box(image, area, kRowFill, hover ? kFocus : kOutline);
  Centred(image, area, caption, 1, kText);
}

}  // namespace dipui
