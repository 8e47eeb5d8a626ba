#include "dipui/text.h"

#include "dipui/font.h"

namespace dipui {

void Centred(video::Image& image, video::Rect area, std::string_view text, int scale, video::Color colour) {
  if (scale < 1) scale = 1;
  DrawText(image, area.X + (area.W - TextWidth(text, scale)) / 2, area.Y + (area.H - 5 * scale) / 2, text, colour,
           scale);
}

std::string_view NextLine(std::string_view& rest, int width, bool& more) {
  const std::string_view all = rest;
  more = false;
  if (TextWidth(all) <= width) {
    rest = {};
    return all;
  }
  // Walk the characters once, keeping the last space whose preceding text
  // fits; the prefix width only grows, so the walk can stop at the first that
  // does not.
  size_t cut = std::string_view::npos;
  int chars = 0;
  for (size_t i = 0; i < all.size(); ++chars) {
    const size_t at = i;
    if (NextChar(all, i) != U' ') continue;
    const int before = chars == 0 ? 0 : 4 * chars - 1;
    if (before > width) break;
    cut = at;
  }
  if (cut == std::string_view::npos || cut == 0) {
    rest = {};
    return all;
  }
  rest = all.substr(cut + 1);
  more = true;
  return all.substr(0, cut);
}

std::vector<std::string_view> Wrap(std::string_view text, int width) {
  std::vector<std::string_view> lines;
  bool more = true;
  while (more) lines.push_back(NextLine(text, width, more));
  return lines;
}

}  // namespace dipui
