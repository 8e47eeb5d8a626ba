// Run-ahead: the game reads its controls once a frame and shows what they
// did on the next, so a picture answers a key a frame late. Each tick the
// session runs the real frame as always, then runs the machine further in
// secret with the same controls, has the picture of the last frame run ahead
// drawn, and puts the machine back. The picture answers a key as many frames
// sooner; everything else (the sound, the statistics, the recordings, the
// rewind buffer, the files) goes on as without run-ahead.

#include "board/snapshot.h"
#include "session/session.h"

namespace session {

bool Session::RunAhead(Painter& painter) {
  // Not while the debugger watches: its frames are the real ones, and a
  // frame it stopped cannot be put back.
  if (aheadFrames_ == 0 || !board_->AtFrameStart()) return false;
  if (debugger_ && (debugger_->Checks() || debugger_->Holding())) return false;
  // From the machine as it stands, with the input bytes its last frame saw:
  // the controls of this tick, or, where the tick ran no frame (paused, a
  // rewind step, a state loaded), those the machine's own last frame ran
  // with, so that a still machine shows a still picture.
  board_->TakeSnapshot(*ahead_);
  for (int i = 0; i < aheadFrames_; i++) board_->RunPictureFrame();
  painter.Paint(*board_);
  board_->Restore(*ahead_);
  return true;
}

}  // namespace session
