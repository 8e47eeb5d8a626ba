// "stats.json" as anything at all: Decode and Load agree, what was decoded
// survives Encode and Decode unchanged, and the counters read, however large
// or negative, can be played on and drawn in the panels.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "assets/roms.h"
#include "board/board.h"
#include "common/memfile.h"
#include "stats/panels.h"
#include "stats/stats_file.h"
#include "stats/tracker.h"
#include "video/image.h"

namespace {

// Puts a six-digit score into the game's RAM as the game keeps it.
void setScore(board::Board& b, int score) {
  for (int i = 0; i < 3; i++) {
    const int two = score % 100;
    b.Ram[stats::kScoreAt + i] = static_cast<uint8_t>((two / 10) << 4 | (two % 10));
    score /= 100;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const assets::Roms roms{};
  static const auto b = std::make_unique<board::Board>(roms);
  static video::Image canvas(384, 216);

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  stats::Counts decoded;
  stats::Decode(text, decoded);

  stats::Tracker t;
  const fuzz::MemFile file(text);
  t.Load(file.Path());
  if (!(t.Life() == decoded)) std::abort();

  stats::Counts again;
  if (!stats::Decode(stats::Encode(decoded), again) || !(again == decoded)) std::abort();

  // A game on top of the loaded counters: it starts, scores a target, fires,
  // bombs, loses a ship and sets a best score; then the panels are drawn. The
  // board never runs here, so the sound hook Attach installs on it is never
  // called once this tracker is gone.
  t.Attach(*b);
  b->Ram.fill(0);
  t.Frame();
  b->Ram[stats::kInGameAt] = 1;
  b->Ram[stats::kFlyingAt] = 1;
  t.Frame();
  t.SoundCommandWritten(stats::kLaserSound);
  t.SoundCommandWritten(stats::kBombSound);
  setScore(*b, 150);
  b->Ram[stats::kFlyingAt] = 0;
  t.Frame();
  setScore(*b, 999999);
  t.Frame();
  stats::DrawPanels(canvas, t.Active(), t.Game(), t.Life());
  return 0;
}
