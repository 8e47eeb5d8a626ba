#pragma once

#include <array>
#include <cstdint>

#include "board/ppi8255.h"

namespace board {

struct Board;
struct SoundBoard;

// The control lines on PPI 0's ports as the host sets them in the input bytes
// In0, In1 and In2. Every line is active low: a pressed control reads 0, and
// a bit no control drives reads 1.
inline constexpr uint8_t kIn0Coin = 0x80;  // held low for a few frames per coin
inline constexpr uint8_t kIn0Service = 0x40;
inline constexpr uint8_t kIn0Left = 0x20;
inline constexpr uint8_t kIn0Right = 0x10;
inline constexpr uint8_t kIn0Fire = 0x08;
inline constexpr uint8_t kIn0Bomb = 0x02;
inline constexpr uint8_t kIn1Start1 = 0x80;
inline constexpr uint8_t kIn1Start2 = 0x40;
inline constexpr uint8_t kIn2Down = 0x40;
inline constexpr uint8_t kIn2Up = 0x10;

// The controls active in a frame.
struct ControlLines {
  bool Left = false, Right = false, Up = false, Down = false;
  bool Fire = false, Bomb = false;
  bool Coin = false, Service = false;
  bool Start1 = false, Start2 = false;
};

// In0, In1 and In2 with these controls active and every other bit high.
constexpr std::array<uint8_t, 3> InputBytes(const ControlLines& lines) {
  auto low = [](bool active, uint8_t bit) { return static_cast<uint8_t>(active ? bit : 0); };
  const auto in0 = low(lines.Coin, kIn0Coin) | low(lines.Service, kIn0Service) | low(lines.Left, kIn0Left) |
                   low(lines.Right, kIn0Right) | low(lines.Fire, kIn0Fire) | low(lines.Bomb, kIn0Bomb);
  const auto in1 = low(lines.Start1, kIn1Start1) | low(lines.Start2, kIn1Start2);
  const auto in2 = low(lines.Down, kIn2Down) | low(lines.Up, kIn2Up);
  return {static_cast<uint8_t>(~in0), static_cast<uint8_t>(~in1), static_cast<uint8_t>(~in2)};
}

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
