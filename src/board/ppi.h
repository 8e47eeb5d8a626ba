#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace board {

// One Intel 8255 programmable peripheral interface, basic input/output mode
// only (mode 0): three 8-bit ports, port C split into two 4-bit groups, each
// group an input or an output as the last control word said. The board wires
// the ports to its input images, switch banks and sound latches through the
// callbacks, which New installs once.
struct ppi {
  std::array<uint8_t, 3> out{};  // output latches of port A, B, C
  bool inA = true;               // port A is an input
  bool inB = true;               // port B is an input
  bool inCHi = true;             // port C bits 4-7 are inputs
  bool inCLo = true;             // port C bits 0-3 are inputs
  // The levels outside devices put on port A, B, C; absent reads as 0xFF.
  std::array<std::function<uint8_t()>, 3> read;
  // Told what port A, B, C drives whenever that may have changed.
  std::array<std::function<void(uint8_t)>, 3> written;

  // Power-on state: latches 0, every port an input. Calls no callback.
  void reset();

  // Register 0-2 is port A-C, 3 the control word (masked to 0-3).
  uint8_t Read(uint8_t reg);
  void Write(uint8_t reg, uint8_t data);

  // What the outside world presents on a port (0xFF when nothing is wired).
  uint8_t input(int port) const;
  // What a port presents to its listener: input bits read as 1, as a
  // pulled-up line that nobody drives.
  uint8_t outputs(int port) const;

 private:
  void notify(int port, uint8_t value) const;
};

}  // namespace board
