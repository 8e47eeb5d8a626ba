#include "board/sound_board.h"

namespace board {

namespace {

constexpr uint8_t kRegEnable = 7;

}  // namespace

SoundBoard::SoundBoard() {
  for (ay8910::Chip& chip : Ay) chip.WriteRegister(kRegEnable, 0xFF);
}

void SoundBoard::Reset() {
  Cpu.Reset();
  Control = 0;
  IrqPending = false;
  Mute = false;
}

void SoundBoard::WriteCommand(uint8_t value) {
  Command = value;
  if (CommandListener != nullptr) CommandListener->SoundCommandWritten(value);
}

void SoundBoard::WriteControl(uint8_t value) {
  const uint8_t old = Control;
  Control = value;
  // The sound CPU's interrupt is clocked by a falling edge on bit 3. The
  // request stays until the CPU takes it; this port cannot withdraw it.
  if ((old & 0x08) && !(value & 0x08)) IrqPending = true;
  Mute = (value & 0x10) != 0;
}

void SoundBoard::RunCpu(uint64_t untilCycles) {
  running_ = true;
  countedTo_ = Cpu.Cycles;
  Cpu.Run(untilCycles);
  running_ = false;
  Mixer.State.PendingCycles += int64_t(Cpu.Cycles - countedTo_);
}

bool SoundBoard::RunCpuChecked(uint64_t untilCycles, Probe& probe) {
  running_ = true;
  countedTo_ = Cpu.Cycles;
  bool stopped = false;
  while (Cpu.Cycles < untilCycles) {
    if (probe.Before(Side::kSound, Cpu)) {
      stopped = true;
      break;
    }
    Cpu.Step();
    if (probe.After(Side::kSound, Cpu)) {
      stopped = true;
      break;
    }
  }
  running_ = false;
  Mixer.State.PendingCycles += int64_t(Cpu.Cycles - countedTo_);
  return stopped;
}

uint8_t SoundTimer(uint64_t soundCycles) {
  // A counter advanced by 8 for each sound CPU cycle (so eight times the
  // CPU's clock rate, not a division of it) and taken modulo 40960: the byte
  // repeats every 5120 CPU cycles. Bit 7 is high in the second half of that
  // period; bits 6, 5 and 4 are counter bits 14, 13 and 11 within the half,
  // which are bits 11, 10 and 8 of the CPU cycles counted from the half's
  // start. Bits 1-3 are tied high and bit 0 low.
  const uint64_t t = (soundCycles * 8) % 40960;
  const bool high = t >= 20480;
  const uint64_t u = high ? t - 20480 : t;
  uint8_t v = 0x0E;
  if (high) v |= 0x80;
  if (u & (1u << 14)) v |= 0x40;
  if (u & (1u << 13)) v |= 0x20;
  if (u & (1u << 11)) v |= 0x10;
  return v;
}

}  // namespace board
