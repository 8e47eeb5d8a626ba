#include "platform/fake/platform.h"

namespace platform::fake {

UpdateResult Platform::Tick(Game& g) {
  input.Next();
  UpdateResult r = g.Update();
  if (!r || *r == Step::Terminate) return r;
  Size s = g.Layout(OutsideW, OutsideH);
  screen.Resize(s.W, s.H);
  g.Draw(screen);
  audio.PumpTick();
  return r;
}

}  // namespace platform::fake
