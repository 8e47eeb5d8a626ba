/*
 * Sizes a box from the text's measured width, paints it first and then writes the text over it,
 * replacing pixels.
 */
#include "stats/toast.h"

#include "dipui/font.h"
#include "stats/palette.h"
#include "stats/text.h"
#include "video/draw.h"

namespace stats {

void DrawToast(video::Image& img, std::string_view text) {
  const int w = dipui::TextWidth(text);
  const int x = (img.W - w) / 2;
  video::Fill(img, {x - 4, img.H - 33, w + 8, 11}, kToastBox);
  DrawText(img, x, img.H - 30, text, kHighlight);
}

}  // namespace stats
