// Run-ahead: the game reads its controls once a frame and shows what they
// did on the next, so a picture answers a key a frame late. Each tick the
// cabinet runs the real frame as always, then runs the machine further in
// secret with the same controls, shows the picture of the last frame run
// ahead, and puts the machine back. The picture answers a key as many frames
// sooner; everything else (the sound, the statistics, the recordings, the
// rewind buffer, the files) goes on as without run-ahead.

#include <string>

#include "cabinet/cabinet.h"

namespace cabinet {

void Cabinet::RunAhead() {
  aheadPicture_ = false;
  // The DIP and options screens cover the board's picture.
  if (aheadFrames_ == 0 || dip_->IsOpen() || options_->IsOpen()) return;
  // From the machine as it stands, with the input bytes its last frame saw:
  // the controls of this tick, or, where the tick ran no frame (paused, a
  // rewind step, a state loaded), those the machine's own last frame ran
  // with, so that a still machine shows a still picture.
  board_->Capture(aheadStart_);
  for (int i = 0; i < aheadFrames_; i++) board_->RunPictureFrame();
  RenderBoard();
  board_->Restore(aheadStart_);
  aheadPicture_ = true;
}

void Cabinet::CycleRunAhead() {
  aheadFrames_ = (aheadFrames_ + 1) % (kMaxRunAhead + 1);
  storedAheadFrames_ = aheadFrames_;
  Say("RUN-AHEAD " + std::to_string(aheadFrames_));
  SaveSettings();
}

}  // namespace cabinet
