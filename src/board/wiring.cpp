#include "board/board.h"

namespace board {

void Board::wire() {
  // PPI 0 carries the controls and the switch banks; the images are read at
  // every access so a change by the host shows at the next read. Switch bank
  // 1 drives bits 0-1 of port B, bank 2 bits 1-3 of port C.
  ppi[0].read[0] = [this] { return In0; };
  ppi[0].read[1] = [this] { return uint8_t((In1 & 0xFC) | (DSW1 & 0x03)); };
  ppi[0].read[2] = [this] { return uint8_t((In2 & 0xF1) | (DSW2 & 0x0E)); };

  // PPI 1 drives the sound board: the command on port A, control on port B.
  ppi[1].written[0] = [this](uint8_t v) { soundCommand(v); };
  ppi[1].written[1] = [this](uint8_t v) { soundControl(v); };

  // The sound CPU reads the command and the timer through AY 0's ports.
  AY[0].PortARead = [this] { return soundCmd; };
  AY[0].PortBRead = [this] { return soundTimer(Sound.Cycles); };
}

void Board::soundCommand(uint8_t v) {
  soundCmd = v;
  if (OnSound) OnSound(v);
}

void Board::soundControl(uint8_t v) {
  const uint8_t old = soundCtl;
  soundCtl = v;
  // The sound CPU's interrupt is clocked by a falling edge on bit 3. The
  // request stays until the CPU takes it; this port cannot withdraw it.
  if ((old & 0x08) && !(v & 0x08)) soundIRQ = true;
  Mute = (v & 0x10) != 0;
}

uint8_t soundTimer(uint64_t soundCycles) {
  // A counter advanced by 8 for each sound CPU cycle (so eight times the
  // CPU's clock rate, not a division of it) and taken modulo 40960: the byte
  // repeats every 5120 CPU cycles. Bit 7 is high in the second half of that
  // period; bits 6, 5 and 4 are counter bits 14, 13 and 11 within the half,
  // which are bits 11, 10 and 8 of the CPU cycles counted from the half's
  // start. Bits 1-3 are tied high and bit 0 low.
  const uint64_t t = (soundCycles * 8) % 40960;
  const bool h = t >= 20480;
  const uint64_t u = h ? t - 20480 : t;
  uint8_t v = 0x0E;
  if (h) v |= 0x80;
  if (u & (1u << 14)) v |= 0x40;
  if (u & (1u << 13)) v |= 0x20;
  if (u & (1u << 11)) v |= 0x10;
  return v;
}

}  // namespace board
