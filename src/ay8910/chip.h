#pragma once

// One AY-3-8910 programmable sound generator at register level: three square
// wave tone channels, a noise generator, an envelope generator, a mixer,
// sixteen registers behind an address latch and two 8-bit I/O ports.
//
// Not emulated:
// - Cycle timing: the chip is stepped, not clocked. One Tick stands for 8
//   cycles of its input clock; a register written between two steps takes
//   effect at the next step.
// - The analogue output stage: Output gives each channel's level from the
//   DAC table as an ideal value from 0.0 to 1.0; channels do not load each
//   other, and summing and filtering them is the owner's business.
// - Port pins: the wiring sees only what the chip reads and writes through
//   registers 14 and 15; an output port reads back its register, not its
//   pins, and writes to port A are stored without being reported.

#include <array>
#include <cstdint>

namespace ay8910 {

// Everything the chip holds: registers, address latch and the generators'
// counters. A snapshot of the chip is this struct.
struct ChipState {
  std::array<uint8_t, 16> Reg{};        // registers as written (unmasked)
  uint8_t Address = 0;                  // address latch, 0-15
  std::array<uint16_t, 3> ToneCount{};  // tone counters of A, B, C
  std::array<bool, 3> ToneOut{};        // tone flip-flops of A, B, C
  uint16_t NoiseCount = 0;              // noise counter
  uint32_t Lfsr = 1;                    // 17-bit noise shift register; never 0
  bool Noise = false;                   // current noise output bit
  uint32_t EnvelopeCount = 0;           // envelope counter
  int EnvelopeStep = 0;                 // envelope step, 0-15
  bool EnvelopeHold = false;            // stopped at its final level
  bool EnvelopeAttack = false;          // counting upward
  bool EnvelopeOn = false;              // started by a write to register 13
};

// What the two I/O ports are wired to.
class Ports {
 public:
  virtual ~Ports() = default;
  // Port A's input, read through register 14 while port A is an input.
  virtual uint8_t ReadPortA() = 0;
  // Port B's input, read through register 15 while port B is an input.
  virtual uint8_t ReadPortB() = 0;
  // Told every write to register 15, whatever the port's direction.
  virtual void WritePortB(uint8_t) {}
};

class Chip {
 public:
  // A chip in its power-on state whose ports are wired to `ports`; with none
  // (nullptr) a port input reads the register's stored value and port B
  // writes go nowhere.
  explicit Chip(Ports* ports = nullptr) : ports_(ports) {}

  ChipState State;
  // Silence a tone-enabled channel whose tone period is 0. Off by default; a
  // real chip plays period 0 like period 1.
  bool ZeroPeriodSilent = false;

  // The RESET pin: every register 0, counters and envelope stopped, the
  // noise register seeded. The ports' wiring and ZeroPeriodSilent stay.
  void Reset() { State = ChipState{}; }

  // Selects the register for Read and Write (value AND 0x0F).
  void Address(uint8_t value) { State.Address = value & 0x0F; }
  // The selected register, masked to its implemented bits, or the port input
  // for registers 14 and 15 when that port is an input and wired.
  uint8_t Read() const;
  // Stores value in the selected register; register 13 restarts the envelope,
  // register 15 is passed to the port B wiring.
  void Write(uint8_t value) { WriteRegister(State.Address, value); }
  // The same as Write to register reg (0-15), leaving the address latch alone.
  void WriteRegister(uint8_t reg, uint8_t value);

  // One step of 8 input clock cycles: tone, noise, then envelope.
  void Tick();
  // Steps until the next one that may change Output (a tone flip, a noise
  // clock or an envelope move that a channel hears), counting that step: at
  // least 1, and a large number when nothing is heard.
  uint32_t StepsToEvent() const;
  // Runs `steps` steps at once, the same as `steps` calls of Tick; with
  // `steps` below StepsToEvent() Output stays as it was.
  void Skip(uint32_t steps);
  // Levels of channels A, B and C, each 0.0 to 1.0.
  std::array<double, 3> Output() const;

 private:
  // The noise generator's and the envelope's work when their counters reset.
  void ClockNoise();
  void ClockEnvelope();

  Ports* ports_;
};

}  // namespace ay8910
