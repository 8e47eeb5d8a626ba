#pragma once

#include <cstdint>

#include "board/ppi8255.h"

namespace board {

struct Board;
struct SoundBoard;

// What PPI 0's ports are wired to: the control inputs, with the switch banks
// mixed into ports B and C. The images are read at every access, so a change
// by the host shows at the next read.
class ControlPorts final : public Ppi8255::Ports {
 public:
  explicit ControlPorts(const Board& board) : board_(board) {}
  uint8_t ReadPort(int port) override;

 private:
  const Board& board_;
};

// What PPI 1's ports are wired to: the sound board's command latch on port A
// and its control port on port B. Nothing drives them from outside.
class SoundLatchPorts final : public Ppi8255::Ports {
 public:
  explicit SoundLatchPorts(SoundBoard& sound) : sound_(sound) {}
  void PortWritten(int port, uint8_t value) override;

 private:
  SoundBoard& sound_;
};

}  // namespace board
