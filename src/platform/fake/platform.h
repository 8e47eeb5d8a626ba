#pragma once

#include "platform/fake/audio.h"
#include "platform/fake/input.h"
#include "platform/fake/pacing.h"
#include "platform/fake/surface.h"
#include "platform/fake/window.h"
#include "platform/game.h"

namespace platform::fake {

// All of the fake platform, and the loop that drives a game on it one tick at
// a time, in the order a real loop uses: input, Update, Layout, Draw, and the
// audio thread's pull of one tick of sound.
struct Platform {
  fake::Input Input;
  fake::Window Window;
  fake::Audio Audio;
  fake::Pacing Pacing;
  fake::Surface Surface{1152, 648};
  // The window's outside size handed to Layout each tick.
  int OutsideW = 1152, OutsideH = 648;

  // Runs one tick. Layout, Draw and the pull are skipped when Update ends the
  // loop (kTerminate or an error), as a real loop stops there.
  UpdateResult Tick(Game& game);
};

}  // namespace platform::fake
