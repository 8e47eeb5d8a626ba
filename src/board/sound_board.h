#pragma once

#include <array>
#include <cstdint>

#include "ay8910/chip.h"
#include "board/mixer.h"
#include "board/probe.h"
#include "z80/cpu.h"

namespace board {

// Told every byte the main CPU writes to the sound command latch, inside the
// instruction that wrote it.
class SoundCommandListener {
 public:
  virtual ~SoundCommandListener() = default;
  virtual void SoundCommandWritten(uint8_t command) = 0;
};

// The sound timer on AY 0 port B: a byte derived from the sound CPU's cycle
// count, repeating every 5120 cycles.
uint8_t SoundTimer(uint64_t soundCycles);

// The sound board: its own Z80 and work RAM, two AY-3-8910s behind switchable
// RC filters, the command latch the main CPU writes, the control port that
// raises the sound CPU's interrupt and mutes the output, the filter latch,
// and the mixer that turns the chips' channels into samples. AY 0's ports
// read the command latch (port A) and the sound timer (port B); AY 1's ports
// are not connected.
//
// AY 0 holds a pointer back to the sound board, so a SoundBoard stays where
// it was built.
struct SoundBoard final : private ay8910::Ports {
  // Both AYs start with every channel off and both I/O ports outputs.
  SoundBoard();
  SoundBoard(const SoundBoard&) = delete;
  SoundBoard& operator=(const SoundBoard&) = delete;

  z80::CPU Cpu;                     // its bus is set by the board
  std::array<uint8_t, 1024> Ram{};  // sound CPU work RAM
  std::array<ay8910::Chip, 2> Ay{ay8910::Chip(this), ay8910::Chip()};
  uint8_t Command = 0;      // command latch, main CPU to sound CPU
  uint8_t Control = 0;      // last byte on the control port
  bool IrqPending = false;  // a sound CPU interrupt is pending
  uint16_t Filter = 0;      // RC filter selection latch, 2 bits per channel (12 used)
  bool Mute = false;        // output muted
  board::Mixer Mixer;
  SoundCommandListener* CommandListener = nullptr;  // not owned; none by default

  // The sound CPU and the control, interrupt and mute latches. RAM, the AY
  // chips, the command and filter latches and the mixer (undrained samples
  // included) are kept.
  void Reset();

  // The command latch, written through PPI 1 port A.
  void WriteCommand(uint8_t value);
  // The control port, PPI 1 port B: a falling edge on bit 3 requests the
  // sound CPU's interrupt, bit 4 mutes the output.
  void WriteControl(uint8_t value);

  // Brings the AY chips and the mixer up to the sound CPU's pending cycles:
  // every instruction finished before the one running now.
  void Sync() {
    CountRunCycles();
    Mixer.Sync(Ay, Filter, Mute);
  }

  // Runs the sound CPU to `untilCycles` in one Run call, its cycles added to
  // the mixer's pending cycles as if instruction by instruction: a Sync from
  // the bus in the middle of the run sees the instructions finished before
  // the one that called it. Takes no interrupt.
  void RunCpu(uint64_t untilCycles);
  // The same run instruction by instruction, asking `probe` around each;
  // true when the probe stopped it, which may be before `untilCycles`.
  bool RunCpuChecked(uint64_t untilCycles, Probe& probe);

 private:
  // While RunCpu runs: adds the cycles from `countedTo_` to the start of the
  // current instruction to the pending cycles.
  void CountRunCycles() {
    if (!running_) return;
    const uint64_t now = Cpu.InstructionStart;
    Mixer.State.PendingCycles += int64_t(now - countedTo_);
    countedTo_ = now;
  }

  // Inside RunCpu only; not part of the board's state between runs.
  bool running_ = false;
  uint64_t countedTo_ = 0;

  uint8_t ReadPortA() override { return Command; }
  uint8_t ReadPortB() override { return SoundTimer(Cpu.Cycles); }
};

}  // namespace board
