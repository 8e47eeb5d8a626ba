/*
 * Draws the pacing panel in two stages: Compose renders text and graph into the panel's picture,
 * and Show puts that picture on a window surface, enlarged by a whole-number scale. Line keeps its
 * own pen position, so chained calls set text and numbers side by side. Compose clears the whole
 * picture before drawing, so it can be called again with new figures. Show reads nothing but the
 * stored picture and therefore repeats whatever the last Compose left there.
 */
#include "cabinet/pacing_overlay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "dipui/font.h"
#include "stats/palette.h"
#include "video/draw.h"

namespace cabinet {

namespace {

// Compose clears with this colour and Show leaves out runs of it, so both must use the same value.
constexpr video::Color kPanel = stats::kToastBox;
constexpr video::Color kGood{90, 220, 110, 255};  // an interval near its share
constexpr video::Color kBad{235, 60, 50, 255};    // an interval a refresh or more too long
constexpr video::Color kGuide{70, 78, 70, 255};   // the line at one game frame
constexpr int kLineX = 4, kFirstLineY = 4, kSoundLineY = 43, kCountsLineY = 50;

// One line of text built in place, without allocating: pieces of text and
// numbers, each drawn in its own colour as it is added.
class Line {
 public:
  Line(video::Image& image, int y) : image_(&image), y_(y) {}

  Line& Text(std::string_view text, video::Color colour = stats::kLabel) {
    dipui::DrawText(*image_, x_, y_, text, colour);
    // Each character takes a cell 4 pixels wide: "AUTO" moves the next piece 16 pixels to the
    // right.
    x_ += 4 * dipui::CharCount(text);
    return *this;
  }
  Line& Integer(int64_t value) {
    // The longest int64_t is 20 characters with its sign, so it fits.
    std::array<char, 24> buffer{};
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return Text({buffer.data(), static_cast<size_t>(end - buffer.data())}, stats::kValue);
  }
  // With a sign when signed is true (+0.12, -0.03).
  Line& Fixed(double value, int decimals, bool sign = false) {
    std::array<char, 32> buffer{};
    char* begin = buffer.data();
    if (sign && value >= 0) *begin++ = '+';
    // Infinity and NaN are printed as zero.
    if (!std::isfinite(value)) value = 0;
    const char* end =
        std::to_chars(begin, buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals).ptr;
    return Text({buffer.data(), static_cast<size_t>(end - buffer.data())}, stats::kValue);
  }

 private:
  video::Image* image_;
  int x_ = kLineX;
  int y_;
};

std::string_view ModeText(pacing::SyncMode mode) {
  switch (mode) {
    case pacing::SyncMode::kAuto:
      return "AUTO";
    case pacing::SyncMode::kDisplay:
      return "DISPLAY";
    case pacing::SyncMode::kClock:
      return "CLOCK";
    case pacing::SyncMode::kFree:
      return "FREE";
  }
  return "?";
}

void DrawGraph(video::Image& image, std::span<const float> intervalsMs) {
  using PO = PacingOverlay;
  // Maps an interval to rows of the graph: 16.7 ms of the full 33.3 gives 14 of 28 rows, and 50 ms
  // would give 42 but is cut to 28.
  const auto height = [](double ms) {
    return std::clamp(static_cast<int>(std::lround(ms / PO::kGraphFullMs * PO::kGraphH)), 0, PO::kGraphH);
  };
  const int bottom = PO::kGraphY + PO::kGraphH;
  // Drawn before the columns, so those that reach this row cover it.
  video::Fill(image, {PO::kGraphX, bottom - height(1000 / pacing::kGameHz), PO::kGraphW, 1}, kGuide);
  // The latest intervals, one column each, the newest at the right.
  const size_t shown = std::min(intervalsMs.size(), static_cast<size_t>(PO::kGraphW));
  const std::span<const float> latest = intervalsMs.last(shown);
  // Fewer intervals than columns leave the left side empty: 100 of them fill x 64 to 163.
  const int x0 = PO::kGraphX + PO::kGraphW - static_cast<int>(shown);
  for (size_t i = 0; i < shown; i++) {
    const double ms = latest[i];
    // Even an interval near zero keeps one row, so its column stays visible.
    const int h = std::max(1, height(ms));
    // The colour turns at one and a half game frames.
    video::Fill(image, {x0 + static_cast<int>(i), bottom - h, 1, h}, ms > 1500 / pacing::kGameHz ? kBad : kGood);
  }
}

}  // namespace

void PacingOverlay::Compose(const platform::PacingStatus& status, double fillPct, double rateAdjustPct) {
  video::Fill(panel_, {0, 0, kWidth, kHeight}, kPanel);
  Line mode(panel_, kFirstLineY);
  mode.Text(ModeText(status.Mode), stats::kHighlight).Text(" ");
  if (status.Measuring) {
    mode.Text("MEASURING");
  } else if (status.RefreshHz > 0) {
    mode.Fixed(status.RefreshHz, 2).Text(" HZ");
  } else {
    mode.Text("REFRESH UNKNOWN");
  }
  mode.Text("  DELAY ").Fixed(status.FrameDelayMs, 1).Text(" MS");

  DrawGraph(panel_, status.IntervalsMs);

  Line(panel_, kSoundLineY)
      .Text("SOUND FILL ")
      .Integer(std::lround(fillPct))
      .Text("%  RATE ")
      .Fixed(rateAdjustPct, 2, true)
      .Text("%");
  Line(panel_, kCountsLineY)
      .Text("MISSED ")
      .Integer(status.Skipped)
      .Text("  DOUBLED ")
      .Integer(status.Doubled)
      .Text("  LATE ")
      .Integer(status.Late);
}

void PacingOverlay::Show(platform::Surface& target, int scale) const {
  target.FillRect(kMargin, kMargin, kWidth * scale, kHeight * scale, kPanel.R, kPanel.G, kPanel.B);
  for (int y = 0; y < kHeight; y++) {
    int x = 0;
    while (x < kWidth) {
      const video::Color colour = panel_.Get(x, y);
      int end = x + 1;
      while (end < kWidth && panel_.Get(end, y) == colour) end++;
      // The rectangle filled first already shows this colour, so only the other runs cost a call.
      if (colour != kPanel) {
        target.FillRect(kMargin + x * scale, kMargin + y * scale, (end - x) * scale, scale, colour.R, colour.G,
                        colour.B);
      }
      x = end;
    }
  }
}

}  // namespace cabinet
