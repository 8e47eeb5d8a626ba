#include "app/debugfont.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace app {

namespace {

// Where a glyph sits in its cell: stb's glyphs start at their cell's top and
// reach 10 pixels down with descenders; lower them a little, like a line of
// text with some leading above.
constexpr int kGlyphTop = 3;
// The widest glyph but one ('@'): a cell holds it and a pixel of space.
constexpr int kGlyphW = 5;

using Glyph = std::bitset<kCellW * kCellH>;

// The 95 printable ASCII glyphs, rasterised once from stb's quads.
const std::array<Glyph, 95>& Glyphs() {
  static const std::array<Glyph, 95> kGlyphTable = [] {
    std::array<Glyph, 95> glyphs{};
    static char quads[64 * 200];
    for (int ch = 32; ch < 127; ch++) {
      char text[2] = {char(ch), 0};
      int n = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof quads);
      // Each quad is 4 vertices of 16 bytes (x, y, z, colour); the first and
      // third are opposite corners of an axis-aligned, whole-pixel box.
      auto corner = [&](int q, int v, int axis) {
        float f;
        std::memcpy(&f, quads + q * 64 + v * 16 + axis * 4, sizeof f);
        return int(f);
      };
      // stb's glyphs are proportional; centre the narrow ones (i, l, the
      // punctuation) in their cell, as a fixed-width font does.
      int width = 0;
      for (int q = 0; q < n; q++) width = std::max(width, corner(q, 2, 0));
      int shift = width < kGlyphW ? (kGlyphW - width) / 2 : 0;
      for (int q = 0; q < n; q++) {
        for (int y = corner(q, 0, 1); y < corner(q, 2, 1); y++) {
          for (int x = corner(q, 0, 0) + shift; x < corner(q, 2, 0) + shift; x++) {
            int cy = y + kGlyphTop;
            // '@' alone is wider than 5 pixels; its last column is cut.
            if (x >= 0 && x < kCellW && cy >= 0 && cy < kCellH) glyphs[ch - 32].set(cy * kCellW + x);
          }
        }
      }
    }
    return glyphs;
  }();
  return kGlyphTable;
}

}  // namespace

void DebugPrint(video::Image& image, std::string_view text, int x, int y, video::Color colour) {
  const auto& glyphs = Glyphs();
  int cx = x, cy = y;
  for (unsigned char ch : text) {
    if (ch == '\n') {
      cx = x;
      cy += kCellH;
      continue;
    }
    if (ch >= 0x80 && ch < 0xC0) continue;  // the rest of a UTF-8 sequence already shown
    const Glyph& glyph = glyphs[(ch >= 32 && ch < 127 ? ch : '?') - 32];
    for (int py = 0; py < kCellH; py++) {
      for (int px = 0; px < kCellW; px++) {
        const int ix = cx + px, iy = cy + py;
        if (!glyph.test(py * kCellW + px) || ix < 0 || iy < 0 || ix >= image.W || iy >= image.H) continue;
        image.Set(ix, iy, colour);
      }
    }
    cx += kCellW;
  }
}

std::string WrapText(std::string_view text, int cols) {
  std::string out;
  if (cols < 1) cols = 1;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    while (line.size() > size_t(cols)) {
      size_t cut = line.rfind(' ', size_t(cols));
      if (cut == std::string_view::npos || cut == 0) {
        out.append(line.substr(0, cols));
        line.remove_prefix(cols);
      } else {
        out.append(line.substr(0, cut));
        line.remove_prefix(cut + 1);
      }
      out += '\n';
    }
    out.append(line);
    if (nl == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(nl + 1);
  }
  return out;
}

}  // namespace app
