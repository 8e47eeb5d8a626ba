#include "board/board.h"

namespace board {

// One video frame of 264 lines. Both CPUs run to absolute cycle targets
// measured from the frame's start, so an instruction that overruns a line
// shortens the next one rather than adding drift. The main CPU runs its whole
// line before the sound CPU runs the same line.
void Board::RunFrame() {
  const uint64_t baseMain = frameMain;
  const double baseSound = frameSound;
  for (int i = 0; i < kLinesPerFrame; i++) {
    // Vertical blank: the NMI fires only if the latch is set as the line
    // begins.
    if (i == kNMILine && nmiEnable) Main.NMI();

    const uint64_t mainTarget = baseMain + kMainCyclesPerLine * uint64_t(i + 1);
    while (Main.Cycles < mainTarget) Main.Step();

    const auto soundTarget = uint64_t(double(i + 1) * kSoundCyclesPerLine + baseSound);
    while (Sound.Cycles < soundTarget) {
      const uint64_t c0 = Sound.Cycles;
      // A refused interrupt stays pending and is offered again before the
      // next instruction.
      if (soundIRQ && Sound.IRQ(kSoundIRQData)) soundIRQ = false;
      Sound.Step();
      snd.pending += int64_t(Sound.Cycles - c0);
      if (snd.pending >= kSyncThreshold) snd.sync(*this);
    }
  }
  frameMain += kMainCyclesPerFrame;
  frameSound += kSoundCyclesPerFrame;

  starTick += kFrameSeconds;
  while (starTick >= kStarBlinkPeriod) {
    starTick -= kStarBlinkPeriod;
    StarBlnk++;
  }
  Frames++;
}

}  // namespace board
