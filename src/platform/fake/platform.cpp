#include "platform/fake/platform.h"

namespace platform::fake {

UpdateResult Platform::Tick(Game& game) {
  Input.Next();
  UpdateResult r = game.Update();
  if (!r || *r == Step::kTerminate) return r;
  const Size s = game.Layout(OutsideW, OutsideH);
  Screen.Resize(s.W, s.H);
  Screen.Begin();
  game.Draw(Screen);
  Audio.PumpTick();
  return r;
}

}  // namespace platform::fake
