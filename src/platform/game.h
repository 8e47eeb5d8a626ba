#pragma once

#include <expected>

#include "common/error.h"
#include "platform/surface.h"

namespace platform {

// What a tick asks of the loop.
enum class Step {
  kContinue,   // go on with the next tick
  kTerminate,  // end the loop in an orderly way: a regular quit, not a failure
};

// The outcome of one Update: kContinue, kTerminate, or an error that ends the
// loop abnormally.
using UpdateResult = std::expected<Step, common::Error>;

// The size of the drawing surface, in pixels.
struct Size {
  int W = 0;
  int H = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The three callbacks a game loop makes. Update runs at a fixed rate (60 per
// second) independent of the display; Draw runs once per presented frame;
// Layout is told the window's outside size and answers with the size of the
// drawing surface that Draw then receives. All three run on the loop's one
// thread, never at the same time.
class Game {
 public:
  virtual ~Game() = default;
  virtual UpdateResult Update() = 0;
  virtual void Draw(Surface& target) = 0;
  virtual Size Layout(int outsideW, int outsideH) = 0;
};

}  // namespace platform
