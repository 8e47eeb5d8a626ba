#include "board/wiring.h"

#include "board/board.h"

namespace board {

uint8_t ControlPorts::ReadPort(int port) {
  // Switch bank 1 drives bits 0-1 of port B, bank 2 bits 1-3 of port C.
  switch (port) {
    case 0:
      return board_.In0;
    case 1:
      return uint8_t((board_.In1 & 0xFC) | (board_.Dsw1 & 0x03));
    default:
      return uint8_t((board_.In2 & 0xF1) | (board_.Dsw2 & 0x0E));
  }
}

void SoundLatchPorts::PortWritten(int port, uint8_t value) {
  if (port == 0) {
    sound_.WriteCommand(value);
  } else if (port == 1) {
    sound_.WriteControl(value);
  }
}

}  // namespace board
