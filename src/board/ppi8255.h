#pragma once

// One Intel 8255 programmable peripheral interface: three 8-bit ports, port C
// split into two 4-bit groups, each group an input or an output as the last
// control word said.
//
// Not emulated: basic input/output mode (mode 0) only; the strobed (mode 1)
// and bidirectional (mode 2) modes are not emulated, and a control word that
// selects them is taken as mode 0 with the same directions.

#include <array>
#include <cstdint>

namespace board {

// The PPI's latches and port directions.
struct Ppi8255State {
  std::array<uint8_t, 3> Latch{};  // output latches of port A, B, C
  bool InputA = true;              // port A is an input
  bool InputB = true;              // port B is an input
  bool InputCHigh = true;          // port C bits 4-7 are inputs
  bool InputCLow = true;           // port C bits 0-3 are inputs
};

class Ppi8255 {
 public:
  // What the three ports are wired to. Port 0-2 is port A-C. Nothing wired
  // reads as 0xFF and hears nothing.
  class Ports {
   public:
    virtual ~Ports() = default;
    // The levels the outside world puts on a port, read at every access.
    virtual uint8_t ReadPort(int /*port*/) { return 0xFF; }
    // Told what a port drives whenever that may have changed.
    virtual void PortWritten(int /*port*/, uint8_t /*value*/) {}
  };

  // A PPI in its power-on state wired to `ports` (nullptr: nothing wired).
  explicit Ppi8255(Ports* ports = nullptr) : ports_(ports) {}

  Ppi8255State State;

  // Power-on state: latches 0, every port an input. Tells the wiring nothing.
  void Reset() { State = Ppi8255State{}; }

  // Register 0-2 is port A-C, 3 the control word (masked to 0-3).
  uint8_t Read(uint8_t reg);
  void Write(uint8_t reg, uint8_t data);

  // What the outside world presents on a port (0xFF when nothing is wired).
  uint8_t Input(int port) const { return ports_ != nullptr ? ports_->ReadPort(port) : 0xFF; }
  // What a port presents to its wiring: input bits read as 1, as a
  // pulled-up line that nobody drives.
  uint8_t Outputs(int port) const;

 private:
  void Notify(int port, uint8_t value) const {
    if (ports_ != nullptr) ports_->PortWritten(port, value);
  }

  Ports* ports_;
};

}  // namespace board
