#include <algorithm>

#include "dipui/font.h"
#include "dipui/palette.h"
#include "dipui/raster.h"
#include "dipui/screen.h"
#include "dipui/text.h"

namespace dipui {

namespace {

constexpr std::string_view kInstructions =
    "CLICK A SWITCH OR A SETTING. THE GAME READS THEM AT START UP, SO PRESS RESET.";
constexpr std::string_view kKeys = "TAB OR ESC CLOSES. ARROWS / D-PAD MOVE, ENTER / A CHANGES.";

// Draws text at (x, y) and returns the pen position after it, so that a line
// can be drawn in pieces without building it.
int drawPiece(video::Image& img, int x, int y, std::string_view text, video::Color colour) {
  DrawText(img, x, y, text, colour);
  return x + 4 * CharCount(text);
}

// A bank's heading, "SW IN1  (IN1 0A)", drawn piece by piece; returns the
// pen position after it.
int drawHeading(video::Image& img, int x, int y, const Bank& b, uint8_t v) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const char hex[2] = {kHex[v >> 4], kHex[v & 15]};
  x = drawPiece(img, x, y, b.Name, kText);
  x = drawPiece(img, x, y, "  (", kText);
  x = drawPiece(img, x, y, b.Port, kText);
  x = drawPiece(img, x, y, " ", kText);
  x = drawPiece(img, x, y, {hex, 2}, kText);
  return drawPiece(img, x, y, ")", kText);
}

const char* numeral(int p) {
  static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
  return kDigits[p];
}

}  // namespace

void Screen::Draw(video::Image& img) const {
  const int n = static_cast<int>(Spec->Banks.size());
  const int f = static_cast<int>(Spec->Fields.size());
  const int z = bankBodyH();
  const int switches = switchCount();
  const int hits = switches + f + 3;
  const int focus = Focus >= 0 && Focus < hits ? Focus : -1;
  const auto outline = [&](int hit, video::Color plain) { return hit == focus ? kFocus : plain; };

  Fill(img, {0, 0, 384, 216}, kBackground);
  DrawText(img, 14, 8, Spec->Title, kTitle, 2);
  DrawText(img, 14, 22, kInstructions, kDim);

  int counter = 0;  // index of the next switch hit
  for (int i = 0; i < n; ++i) {
    const Bank& b = Spec->Banks[i];
    const int y0 = bankY(i);
    const uint8_t v = get(i);
    Box(img, {14, y0 + 4, 106, z}, kBankFill, kBankOutline);
    DrawText(img, 124, y0 + 6, "ON", kLever);
    DrawText(img, 124, y0 + z - 3, "OFF", kDim);
    const int end = drawHeading(img, 14, y0 - 4, b, v);
    if (i < static_cast<int>(Boot.size()) && v != Boot[i]) {
      // Where the heading followed by two spaces ends: its pen position plus
      // two advances, less the blank column after the last space.
      DrawText(img, end + 2 * 4 - 1, y0 - 4, "CHANGED", kWarning);
    }
    const int sy = n <= 2 ? y0 + 8 : y0 + 6;
    for (int p = 1; p <= 8; ++p) {
      const int x = 12 * p;
      Fill(img, {x + 8, sy, 10, 22}, kSlot);
      const int k = b.bitFor(p);
      if (k < 0) {
        DrawText(img, x + 12, y0 + z + 6, "-", kDim);
        continue;
      }
      // A switch whose bit reads 0 stands at the ON end, one that reads 1 at OFF.
      Fill(img, {x + 10, (v >> k & 1) ? sy + 11 : sy + 2, 6, 9}, kLever);
      DrawText(img, x + 12, y0 + z + 6, numeral(p), kText);
      if (counter == focus) Outline(img, {x + 7, sy - 1, 12, 24}, kFocus);
      ++counter;
    }
  }

  // The switch labels line up in one column after the longest field name.
  int labelX = 76;
  for (const Field& fld : Spec->Fields) labelX = std::max(labelX, TextWidth(fld.Name) + 14);

  for (int j = 0; j < f; ++j) {
    const Field& fld = Spec->Fields[j];
    const Rect r = fieldRect(j);
    const uint8_t v = get(fld.Bank);
    Box(img, r, kRowFill, outline(switches + j, kOutline));
    const int ty = r.Y + (r.H - 5) / 2;
    DrawText(img, r.X + 4, ty, fld.Name, kFieldName);
    if (fld.Bank >= 0 && fld.Bank < n) {
      SuffixBuf buf;
      const int x = drawPiece(img, r.X + labelX, ty, Spec->Banks[fld.Bank].Name, kDim);
      DrawText(img, x, ty, switchSuffix(fld, buf), kDim);
    }
    const std::string& value = fld.Describe(v);
    DrawText(img, r.X + r.W - TextWidth(value) - 4, ty, value, fld.warn(v) ? kWarning : kText);
  }

  // The notes and the key help, wrapped beside the buttons until the bottom.
  int y = f * rowH() + 38;
  const auto drawLine = [&](std::string_view line) {
    for (bool more = true; more;) {
      if (y > 208) return false;
      DrawText(img, 136, y, nextLine(line, 244, more), kDim);
      y += 8;
    }
    return true;
  };
  bool room = true;
  for (const std::string& note : Spec->Notes) {
    if (!(room = drawLine(note))) break;
  }
  if (room) drawLine(kKeys);

  const Rect reset = buttonRect(kReset);
  Box(img, reset, kResetFill, outline(hits - 3, kResetOutline));
  Centred(img, reset, "RESET", 2, kLever);
  // Blinks 20 frames on, 20 off while the game has not read the changes.
  if (Pending() && (Frames / 20) % 2 == 0) DrawText(img, reset.X, reset.Y - 8, "RESET TO APPLY CHANGES", kWarning);

  const Rect defaults = buttonRect(kDefaults);
  Box(img, defaults, kRowFill, outline(hits - 2, kOutline));
  Centred(img, defaults, "DEFAULTS", 1, kText);

  const Rect close = buttonRect(kClose);
  Box(img, close, kRowFill, outline(hits - 1, kOutline));
  Centred(img, close, "CLOSE", 1, kText);
}

void Screen::DrawButton(video::Image& img, Rect r, bool hover, bool active) const {
  const std::string_view caption = AtDefaults() ? "DIP SWITCHES" : "DIP SWITCHES *";
  if (active) {
    // A game is running: the button stays visible but quiet, and ignores hover.
    Box(img, r, kIdleFill, kIdleOutline);
    Centred(img, r, caption, 1, kIdleCaption);
    return;
  }
  Box(img, r, kRowFill, hover ? kFocus : kOutline);
  Centred(img, r, caption, 1, kText);
}

}  // namespace dipui
