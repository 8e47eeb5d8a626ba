#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace ay8910 {

// One AY-3-8910 programmable sound generator at register level: three square
// wave tone channels, a noise generator, an envelope generator, a mixer,
// sixteen registers behind an address latch and two 8-bit I/O ports.
//
// The chip is stepped rather than clocked: one Tick stands for 8 cycles of its
// input clock, and Output gives the three channel levels of the current step.
// Owners set the port callbacks after construction; an absent read callback
// leaves the register's stored value to be read, an absent write callback is
// skipped.
struct Chip {
  // Registers as written (unmasked).
  std::array<uint8_t, 16> Reg{};
  // Address latch, 0-15.
  uint8_t addr = 0;
  // Silence a tone-enabled channel whose tone period is 0. Off by default; a
  // real chip plays period 0 like period 1.
  bool ZeroPeriodSilent = false;

  // I/O port A's input (read through register 14 while port A is an input).
  std::function<uint8_t()> PortARead;
  // I/O port B's input (read through register 15 while port B is an input).
  std::function<uint8_t()> PortBRead;
  // Told every write to register 15, whatever the port's direction.
  std::function<void(uint8_t)> PortBWrite;

  std::array<uint16_t, 3> tone{};  // tone counters of A, B, C
  std::array<bool, 3> out{};       // tone flip-flops of A, B, C
  uint16_t noiseC = 0;             // noise counter
  uint32_t lfsr = 1;               // 17-bit noise shift register; never 0
  bool noise = false;              // current noise output bit
  uint32_t envC = 0;               // envelope counter
  int envPos = 0;                  // envelope step, 0-15
  bool envHold = false;            // stopped at its final level
  bool envAtt = false;             // counting upward
  bool envOn = false;              // started by a write to register 13

  // Selects the register for Read and Write (value AND 0x0F).
  void Address(uint8_t value) { addr = value & 0x0F; }
  uint8_t Addr() const { return addr; }

  // The selected register, masked to its implemented bits, or the port input
  // for registers 14 and 15 when that port is an input with a callback.
  uint8_t Read() const;
  // Stores value in the selected register; register 13 restarts the envelope,
  // register 15 is passed to PortBWrite.
  void Write(uint8_t value);

  // One step of 8 input clock cycles: tone, noise, then envelope.
  void Tick();
  // Levels of channels A, B and C, each 0.0 to 1.0.
  std::array<double, 3> Output() const;
};

}  // namespace ay8910
