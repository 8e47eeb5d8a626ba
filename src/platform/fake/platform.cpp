/*
 * Runs the fake platform's loop body, stepping input first so that Update sees the new tick.
 */
#include "platform/fake/platform.h"

namespace platform::fake {

UpdateResult Platform::Tick(Game& game) {
  Input.Next();
  UpdateResult r = game.Update();
  // The error test comes first, since an error holds no Step to read.
  if (!r || *r == Step::kTerminate) return r;
  const Size s = game.Layout(OutsideW, OutsideH);
  Surface.Resize(s.W, s.H);
  Surface.Begin();
  game.Draw(Surface);
  Audio.PumpTick();
  return r;
}

}  // namespace platform::fake
