// F5's pacing overlay: its panel as drawn, and the panel put on a window.

#include "cabinet/pacing_overlay.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace cabinet {
namespace {

using PO = PacingOverlay;

// A window that keeps what is filled on it; textures are not drawn.
class Canvas final : public platform::Surface {
 public:
  Canvas(int w, int h) : Picture(w, h) {}
  int Width() const override { return Picture.W; }
  int Height() const override { return Picture.H; }
  std::unique_ptr<platform::Texture> CreateTexture(int, int) override { return nullptr; }
  void DrawTexture(const platform::Texture&, const platform::DrawOptions&) override {}
  void FillRect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b) override {
    for (int j = y; j < y + h; j++) {
      for (int i = x; i < x + w; i++) Picture.Set(i, j, {r, g, b, 255});
    }
    Fills++;
  }
  void ShadeRects(std::span<const platform::SurfaceRect>, uint8_t) override {}

  video::Image Picture;
  int Fills = 0;
};

// The rows of a graph column that are not the panel's black.
int ColumnHeight(const video::Image& panel, int x) {
  int lit = 0;
  for (int y = PO::kGraphY; y < PO::kGraphY + PO::kGraphH; y++) lit += panel.Get(x, y) != video::Color{0, 0, 0, 255};
  return lit;
}

TEST(PacingOverlay, TheGraphShowsTheLatestIntervalsNewestAtTheRight) {
  const float frame = 1000.0f / 60;
  struct Case {
    const char* Name;
    std::vector<float> Intervals;
    std::vector<int> Heights;  // of the last columns, left to right, the guide line included
    int Empty;                 // columns left of them with the guide line alone
  };
  const Case cases[] = {
      {"none yet", {}, {1}, 0},
      {"a picture doubled", {frame, 2 * frame, frame}, {1, 14, 28, 14}, 1},
      {"longer than the graph is high", {5 * frame}, {1, 28}, 0},
      {"more than fit: the last 160", std::vector<float>(200, frame / 2), std::vector<int>(PO::kGraphW, 7 + 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PacingOverlay overlay;
    overlay.Compose({.IntervalsMs = c.Intervals}, 100, 0);
    const video::Image& panel = overlay.Picture();
    const int first = PO::kGraphX + PO::kGraphW - static_cast<int>(c.Heights.size());
    for (size_t i = 0; i < c.Heights.size(); i++) {
      // The guide line at one game frame crosses the empty columns.
      EXPECT_EQ(ColumnHeight(panel, first + static_cast<int>(i)), c.Heights[i]) << "column " << i;
    }
    if (c.Empty) {
      EXPECT_EQ(ColumnHeight(panel, PO::kGraphX), 1);
    }
  }
}

TEST(PacingOverlay, TheFiguresChangeTheirLinesAlone) {
  PacingOverlay before, after;
  const platform::PacingStatus status{.Mode = pacing::SyncMode::kDisplay, .RefreshHz = 59.94, .IntervalsMs = {}};
  before.Compose(status, 100, 0);
  platform::PacingStatus counted = status;
  counted.Skipped = 3;
  after.Compose(counted, 100, 0);
  EXPECT_NE(before.Picture().Pix, after.Picture().Pix);
  // Above the counts' line nothing moved.
  const size_t above = static_cast<size_t>(PO::kHeight - 9) * before.Picture().Stride;
  EXPECT_TRUE(
      std::equal(before.Picture().Pix.begin(), before.Picture().Pix.begin() + above, after.Picture().Pix.begin()));
}

// Put on the window the panel is its picture scaled, at the margin, and
// nothing else; one rectangle per run of a colour, not per pixel.
TEST(PacingOverlay, ShownAsItsPictureScaled) {
  const std::array<float, 3> intervals{16.7f, 33.4f, 16.7f};
  PacingOverlay overlay;
  overlay.Compose({.Mode = pacing::SyncMode::kClock, .Measuring = true, .IntervalsMs = intervals, .Late = 2}, 97.4,
                  -0.25);
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    Canvas window(540, 200);
    overlay.Show(window, scale);
    const video::Image& panel = overlay.Picture();
    int lit = 0;
    for (int y = 0; y < window.Picture.H; y++) {
      for (int x = 0; x < window.Picture.W; x++) {
        const int px = (x - PO::kMargin) / scale, py = (y - PO::kMargin) / scale;
        const bool inside = x >= PO::kMargin && y >= PO::kMargin && px < PO::kWidth && py < PO::kHeight;
        const video::Color want = inside ? panel.Get(px, py) : video::Color{0, 0, 0, 0};
        ASSERT_EQ(window.Picture.Get(x, y), want) << x << "," << y;
        lit += inside && want != video::Color{0, 0, 0, 255};
      }
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(window.Fills * scale * scale, lit) << "runs, not pixels";
  }
}

}  // namespace
}  // namespace cabinet
