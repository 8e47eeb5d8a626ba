#pragma once

#include <cstdint>

#include "z80/cpu.h"

namespace board {

// The board's two CPUs.
enum class Side : uint8_t { kMain, kSound };

// What watches the board instruction by instruction (a debugger): the
// checked frame (Board::RunFrameChecked) asks it around every instruction of
// either CPU and at the end of every line, and stops between two
// instructions when it says so.
class Probe {
 public:
  // Before the instruction at the CPU's PC: true stops the board there, the
  // instruction not yet run.
  virtual bool Before(Side side, const z80::CPU& cpu) = 0;
  // After an instruction: true stops the board there.
  virtual bool After(Side side, const z80::CPU& cpu) = 0;
  // Both CPUs have run their share of `line`: true stops the board there (at
  // the last line, once the frame has ended).
  virtual bool LineEnd(int line) = 0;

 protected:
  ~Probe() = default;
};

// Where a frame the probe stopped stands, so that the next checked run goes
// on exactly as the frame would have: the line, whose CPU runs, whether the
// line's NMI has been looked at, and the sound CPU's run or interrupt in
// progress. Wiring of the run, not the machine's state: a frame is only ever
// saved once it has ended.
struct FrameCursor {
  int Line = 0;
  bool LineBegun = false;  // the main CPU's share of Line has begun (its NMI offered)
  bool SoundSide = false;  // the main CPU's share of Line is done
  bool SoundRun = false;   // a run of the sound CPU to SoundRunUntil is in progress
  uint64_t SoundRunUntil = 0;
  bool SoundIrqStep = false;  // the interrupt was offered; its instruction is next
  uint64_t SoundIrqBefore = 0;

  bool AtFrameStart() const { return Line == 0 && !LineBegun; }
};

}  // namespace board
