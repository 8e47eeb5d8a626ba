#include "board/board.h"

namespace board {

// One video frame of 264 lines. Both CPUs run to absolute cycle targets
// measured from the frame's start, so an instruction that overruns a line
// shortens the next one rather than adding drift. The main CPU runs its whole
// line before the sound CPU runs the same line.
void Board::RunFrame() {
  const uint64_t baseMain = FrameStartMain;
  const double baseSound = FrameStartSound;
  z80::CPU& soundCpu = Sound.Cpu;
  int64_t& pending = Sound.Mixer.State.PendingCycles;
  for (int line = 0; line < kLinesPerFrame; line++) {
    // Vertical blank: the NMI fires only if the latch is set as the line
    // begins.
    if (line == kNmiLine && NmiEnable) MainCpu.NMI();

    const uint64_t mainTarget = baseMain + kMainCyclesPerLine * uint64_t(line + 1);
    while (MainCpu.Cycles < mainTarget) MainCpu.Step();

    const auto soundTarget = uint64_t(double(line + 1) * kSoundCyclesPerLine + baseSound);
    while (soundCpu.Cycles < soundTarget) {
      const uint64_t before = soundCpu.Cycles;
      // A refused interrupt stays pending and is offered again before the
      // next instruction.
      if (Sound.IrqPending && soundCpu.IRQ(kSoundIrqData)) Sound.IrqPending = false;
      soundCpu.Step();
      pending += int64_t(soundCpu.Cycles - before);
      if (pending >= kSyncThreshold) Sound.Sync();
    }
  }
  FrameStartMain += kMainCyclesPerFrame;
  FrameStartSound += kSoundCyclesPerFrame;

  Video.StarBlinkSeconds += kFrameSeconds;
  while (Video.StarBlinkSeconds >= kStarBlinkPeriod) {
    Video.StarBlinkSeconds -= kStarBlinkPeriod;
    Video.StarBlink++;
  }
  Frames++;
}

}  // namespace board
