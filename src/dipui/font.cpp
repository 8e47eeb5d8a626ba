/*
 * Turns UTF-8 text into blocks of pixels in an image. The pictures of the glyphs are checked and
 * packed into bit rows at compile time, so drawing only indexes a constant array. Measuring and
 * drawing step through text with the same decoder, so they agree on the number of characters even
 * when the bytes are malformed. A code point without a picture, U+FFFD included, takes the one of
 * '?'.
 */
#include "dipui/font.h"

namespace dipui {

namespace {

struct Row {
  char32_t Code;
  std::string_view Marks;  // five rows of three marks, top to bottom, '/' between them
};

// The glyphs as they look: '#' is a lit pixel. Turned into the lookup below
// when the program is compiled.
constexpr std::array<Row, 51> kGlyphs = {{
    {U'0', "###/#.#/#.#/#.#/###"}, {U'1', ".#./##./.#./.#./###"}, {U'2', "###/..#/###/#../###"},
    {U'3', "###/..#/###/..#/###"}, {U'4', "#.#/#.#/###/..#/..#"}, {U'5', "###/#../###/..#/###"},
    {U'6', "###/#../###/#.#/###"}, {U'7', "###/..#/..#/..#/..#"}, {U'8', "###/#.#/###/#.#/###"},
    {U'9', "###/#.#/###/..#/###"}, {U'A', "###/#.#/###/#.#/#.#"}, {U'B', "##./#.#/##./#.#/##."},
    {U'C', "###/#../#../#../###"}, {U'D', "##./#.#/#.#/#.#/##."}, {U'E', "###/#../##./#../###"},
    {U'F', "###/#../##./#../#.."}, {U'G', "###/#../#.#/#.#/###"}, {U'H', "#.#/#.#/###/#.#/#.#"},
    {U'I', "###/.#./.#./.#./###"}, {U'J', "..#/..#/..#/#.#/###"}, {U'K', "#.#/#.#/##./#.#/#.#"},
    {U'L', "#../#../#../#../###"}, {U'M', "#.#/###/###/#.#/#.#"}, {U'N', "##./#.#/#.#/#.#/#.#"},
    {U'O', "###/#.#/#.#/#.#/###"}, {U'P', "###/#.#/###/#../#.."}, {U'Q', "###/#.#/#.#/###/..#"},
    {U'R', "##./#.#/##./#.#/#.#"}, {U'S', "###/#../###/..#/###"}, {U'T', "###/.#./.#./.#./.#."},
    {U'U', "#.#/#.#/#.#/#.#/###"}, {U'V', "#.#/#.#/#.#/#.#/.#."}, {U'W', "#.#/#.#/###/###/#.#"},
    {U'X', "#.#/#.#/.#./#.#/#.#"}, {U'Y', "#.#/#.#/.#./.#./.#."}, {U'Z', "###/..#/.#./#../###"},
    {U':', ".../.#./.../.#./..."}, {U'-', ".../.../###/.../..."}, {U'.', ".../.../.../.../.#."},
    {U'/', "..#/..#/.#./#../#.."}, {U'+', ".../.#./###/.#./..."}, {U',', ".../.../.../.#./#.."},
    {U'!', ".#./.#./.#./.../.#."}, {U'?', "###/..#/.##/.../.#."}, {U'%', "#.#/..#/.#./#../#.#"},
    {U'(', ".#./#../#../#../.#."}, {U')', ".#./..#/..#/..#/.#."}, {U'\'', ".#./.#./.../.../..."},
    {U'*', ".../#.#/.#./#.#/..."}, {U'x', ".../#.#/.#./#.#/..."},  // the multiplication sign
    {U' ', ".../.../.../.../..."},
}};

// The table is checked when the program is compiled: five rows of three
// marks each, and every character ASCII and listed once.
constexpr bool WellFormed() {
  std::array<bool, 128> seen{};
  for (const Row& row : kGlyphs) {
    // The range test comes first because it guards the index into seen. 19 is five rows of three
    // marks plus four separators.
    if (row.Code >= 128 || seen[row.Code] || row.Marks.size() != 19) return false;
    seen[row.Code] = true;
    for (size_t i = 0; i < row.Marks.size(); ++i) {
      const char m = row.Marks[i];
      // The separators sit at offsets 3, 7, 11 and 15, the ones that leave 3 when divided by 4.
      if (i % 4 == 3 ? m != '/' : m != '#' && m != '.') return false;
    }
  }
  // GlyphFor falls back to '?', so a table without it must not compile: missing characters would
  // come out blank.
  return seen[U'?'];
}
static_assert(WellFormed(), "malformed glyph table");

// Every character of the table is ASCII, so the lookup is a plain array.
struct Lookup {
  std::array<Glyph, 128> Glyphs{};
  std::array<bool, 128> Has{};
};

constexpr Lookup BuildLookup() {
  Lookup lookup;
  for (const Row& row : kGlyphs) {
    Glyph& glyph = lookup.Glyphs[row.Code];
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 3; ++c) {
        // A row takes four characters with its '/', so row r starts at 4 * r. The left mark goes
        // to bit 2, as Glyph::Lit expects: "##." becomes 4 + 2 = 6.
        if (row.Marks[r * 4 + c] == '#') glyph.Rows[r] |= 1 << (2 - c);
      }
    }
    lookup.Has[row.Code] = true;
  }
  return lookup;
}

constexpr Lookup kLookup = BuildLookup();

}  // namespace

bool HasGlyph(char32_t c) { return c < 128 && kLookup.Has[c]; }

const Glyph& GlyphFor(char32_t c) { return HasGlyph(c) ? kLookup.Glyphs[c] : kLookup.Glyphs[U'?']; }

// The caller must keep i below text.size(), as the first byte is read unchecked. Each failure
// moves i by a single byte, so loops always progress and decoding resumes at the very next byte: a
// text ending in E2 82, cut short, gives U+FFFD twice.
char32_t NextChar(std::string_view text, size_t& i) {
  constexpr char32_t kBad = 0xFFFD;
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b0 = byte(i);
  int len;
  char32_t c;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07;
  } else {
    ++i;
    return kBad;
  }
  // Must come before the loop below, which reads len - 1 further bytes without a bounds check.
  if (i + len > text.size()) {
    ++i;
    return kBad;
  }
  for (int k = 1; k < len; ++k) {
    const uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBad;
    }
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed too.
  const char32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  // The lead byte alone can't rule these out: E0 80 80 decodes to 0, below the 0x800 that three
  // bytes need.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kBad;
  }
  i += len;
  return c;
}

int CharCount(std::string_view text) {
  int n = 0;
  // NextChar advances i, so the loop has no step of its own.
  for (size_t i = 0; i < text.size(); ++n) NextChar(text, i);
  return n;
}

int TextWidth(std::string_view text, int scale) {
  if (scale < 1) scale = 1;
  const int n = CharCount(text);
  // The blank column after the last character is not counted: two characters at scale 2 take 2 * 7
  // = 14 pixels.
  return n == 0 ? 0 : scale * (4 * n - 1);
}

void DrawText(video::Image& image, int x, int y, std::string_view text, video::Color colour, int scale) {
  if (scale < 1) scale = 1;
  // The pen moves in the loop header, so a space, which lights nothing, still takes its cell.
  for (size_t i = 0; i < text.size(); x += 4 * scale) {
    const Glyph& glyph = GlyphFor(NextChar(text, i));
    for (int r = 0; r < 5; ++r) {
      if (glyph.Rows[r] == 0) continue;
      // The rows of this glyph row's blocks that lie inside the image.
      const int top = y + scale * r;
      const int y0 = top < 0 ? 0 : top;
      const int y1 = top + scale > image.H ? image.H : top + scale;
      if (y0 >= y1) continue;
      for (int c = 0; c < 3; ++c) {
        if (!glyph.Lit(c, r)) continue;
        const int left = x + scale * c;
        const int x0 = left < 0 ? 0 : left;
        const int x1 = left + scale > image.W ? image.W : left + scale;
        for (int py = y0; py < y1; ++py) {
          for (int px = x0; px < x1; ++px) image.Set(px, py, colour);
        }
      }
    }
  }
}

}  // namespace dipui
