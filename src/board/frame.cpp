#include <algorithm>
#include <cstdint>

#include "board/board.h"

namespace board {

namespace {

// The sound CPU's share of a line: instruction by instruction while an
// interrupt is pending, since it is offered before each instruction until
// it is taken; otherwise in runs, each ending where the mixer's batch of
// kSyncThreshold cycles may fill. The mixer catches up after the instruction
// that fills it. Only the main CPU raises the interrupt, so it cannot become
// pending while the sound CPU runs.
void RunSoundLine(SoundBoard& sound, uint64_t target) {
  z80::CPU& cpu = sound.Cpu;
  int64_t& pending = sound.Mixer.State.PendingCycles;
  while (cpu.Cycles < target) {
    if (sound.IrqPending) {
      const uint64_t before = cpu.Cycles;
      if (cpu.IRQ(kSoundIrqData)) sound.IrqPending = false;
      cpu.Step();
      pending += int64_t(cpu.Cycles - before);
    } else {
      // A Sync from the bus only lowers the pending count, so the batch
      // cannot fill before this point.
      const int64_t room = std::max<int64_t>(1, kSyncThreshold - pending);
      sound.RunCpu(std::min(target, cpu.Cycles + uint64_t(room)));
    }
    if (pending >= kSyncThreshold) sound.Sync();
  }
}

}  // namespace

// One video frame of 264 lines. Both CPUs run to absolute cycle targets
// measured from the frame's start, so an instruction that overruns a line
// shortens the next one rather than adding drift. The main CPU runs its whole
// line before the sound CPU runs the same line.
void Board::RunFrame() {
  const uint64_t baseMain = FrameStartMain;
  const double baseSound = FrameStartSound;
  for (int line = 0; line < kLinesPerFrame; line++) {
    // Vertical blank: the NMI fires only if the latch is set as the line
    // begins.
    if (line == kNmiLine && NmiEnable) MainCpu.NMI();
    MainCpu.Run(baseMain + kMainCyclesPerLine * uint64_t(line + 1));
    RunSoundLine(Sound, uint64_t(double(line + 1) * kSoundCyclesPerLine + baseSound));
  }
  FrameStartSound += kSoundCyclesPerFrame;
  EndFrame();
}

// The main side's lines alone. Nothing on the main side reads the sound
// board (the sound latches are write-only from here, PPI 1's ports read
// nothing back), so the main CPU, its RAMs and the video latches end the
// frame exactly as RunFrame leaves them.
void Board::RunPictureFrame() {
  SoundCommandListener* const listener = Sound.CommandListener;
  Sound.CommandListener = nullptr;
  const uint64_t baseMain = FrameStartMain;
  for (int line = 0; line < kLinesPerFrame; line++) {
    if (line == kNmiLine && NmiEnable) MainCpu.NMI();
    MainCpu.Run(baseMain + kMainCyclesPerLine * uint64_t(line + 1));
  }
  Sound.CommandListener = listener;
  EndFrame();
}

// RunFrame's loop, resumable: the cursor says where the last stop left it.
bool Board::RunFrameChecked(Probe& probe) {
  const uint64_t baseMain = FrameStartMain;
  const double baseSound = FrameStartSound;
  for (; cursor_.Line < kLinesPerFrame; cursor_.Line++) {
    const int line = cursor_.Line;
    if (!cursor_.SoundSide) {
      if (!cursor_.LineBegun) {
        cursor_.LineBegun = true;
        if (line == kNmiLine && NmiEnable) MainCpu.NMI();
      }
      if (!RunMainLineChecked(baseMain + kMainCyclesPerLine * uint64_t(line + 1), probe)) return false;
      cursor_.SoundSide = true;
    }
    if (!RunSoundLineChecked(uint64_t(double(line + 1) * kSoundCyclesPerLine + baseSound), probe)) return false;
    cursor_.SoundSide = false;
    cursor_.LineBegun = false;
    if (line == kLinesPerFrame - 1) break;
    if (probe.LineEnd(line)) {
      cursor_.Line++;
      return false;
    }
  }
  cursor_ = {};
  FrameStartSound += kSoundCyclesPerFrame;
  EndFrame();
  probe.LineEnd(kLinesPerFrame - 1);
  return true;
}

bool Board::RunMainLineChecked(uint64_t target, Probe& probe) {
  while (MainCpu.Cycles < target) {
    if (probe.Before(Side::kMain, MainCpu)) return false;
    MainCpu.Step();
    if (probe.After(Side::kMain, MainCpu)) return false;
  }
  return true;
}

// RunSoundLine, resumable: a run of the sound CPU the probe stopped goes on
// to the same end, and an interrupt already offered is not offered again, so
// that the mixer catches up at the same instructions as in RunFrame.
bool Board::RunSoundLineChecked(uint64_t target, Probe& probe) {
  z80::CPU& cpu = Sound.Cpu;
  int64_t& pending = Sound.Mixer.State.PendingCycles;
  while (cpu.Cycles < target || cursor_.SoundRun || cursor_.SoundIrqStep) {
    bool stopped = false;
    if (cursor_.SoundIrqStep || (!cursor_.SoundRun && Sound.IrqPending)) {
      if (!cursor_.SoundIrqStep) {
        cursor_.SoundIrqBefore = cpu.Cycles;
        cursor_.SoundIrqStep = true;
        if (cpu.IRQ(kSoundIrqData)) Sound.IrqPending = false;
      }
      if (probe.Before(Side::kSound, cpu)) return false;
      cpu.Step();
      cursor_.SoundIrqStep = false;
      pending += int64_t(cpu.Cycles - cursor_.SoundIrqBefore);
      stopped = probe.After(Side::kSound, cpu);
    } else {
      if (!cursor_.SoundRun) {
        const int64_t room = std::max<int64_t>(1, kSyncThreshold - pending);
        cursor_.SoundRunUntil = std::min(target, cpu.Cycles + uint64_t(room));
        cursor_.SoundRun = true;
      }
      stopped = Sound.RunCpuChecked(cursor_.SoundRunUntil, probe);
      if (cpu.Cycles < cursor_.SoundRunUntil) return false;
      cursor_.SoundRun = false;
    }
    if (pending >= kSyncThreshold) Sound.Sync();
    if (stopped) return false;
  }
  return true;
}

void Board::EndFrame() {
  FrameStartMain += kMainCyclesPerFrame;
  Video.StarBlinkSeconds += kFrameSeconds;
  while (Video.StarBlinkSeconds >= kStarBlinkPeriod) {
    Video.StarBlinkSeconds -= kStarBlinkPeriod;
    // Counted round modulo 2^31, which keeps the low two bits the renderer
    // uses in step, from any count a state may bring.
    Video.StarBlink = static_cast<int>((static_cast<uint32_t>(Video.StarBlink) + 1) & 0x7FFFFFFFu);
  }
  Frames++;
}

}  // namespace board
