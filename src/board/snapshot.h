#pragma once

// A snapshot of the whole board: both CPUs (with the hidden address latch and
// the EI delay), all four RAMs, both PPIs, both AY-3-8910s with every counter,
// the sound board's latches, the mixer's filters and resampler phase and its
// undrained samples, the video latches, the frame and star-blink counters,
// the input bytes and the switch banks. Restoring one gives exactly the
// pictures and samples the board would have given from the moment it was
// taken. What it leaves out: the ROMs (the board's own, never written), the
// wiring between the chips, the sound command listener, and the mixer's
// output rate and the coefficients that follow from it, which belong to the
// host's sound output.

#include <array>
#include <cstdint>
#include <expected>
#include <vector>

#include "ay8910/chip.h"
#include "board/board.h"
#include "board/mixer.h"
#include "board/ppi8255.h"
#include "common/bytes.h"
#include "common/error.h"
#include "z80/cpu.h"

namespace board {

// The sound board's part: its CPU, RAM, both AY chips, its latches and the
// mixer's running state.
struct SoundBoardState {
  z80::CpuState Cpu;
  std::array<uint8_t, 1024> Ram{};
  std::array<ay8910::ChipState, 2> Ay{};
  uint8_t Command = 0;
  uint8_t Control = 0;
  bool IrqPending = false;
  uint16_t Filter = 0;
  bool Mute = false;
  MixerState Mixer;
};

// Everything of the board that changes as it runs, but the undrained
// samples: a plain value of fixed size, so copying it is taking a snapshot.
struct BoardState {
  z80::CpuState MainCpu;
  std::array<uint8_t, 2048> Ram{};
  std::array<uint8_t, 1024> VideoRam{};
  std::array<uint8_t, 256> ObjectRam{};
  std::array<Ppi8255State, 2> Ppi{};
  bool NmiEnable = false;
  uint8_t In0 = 0xFF, In1 = 0xFF, In2 = 0xFF;
  uint8_t Dsw1 = 0, Dsw2 = 0;
  SoundBoardState Sound;
  VideoLatches Video;
  uint64_t Frames = 0;
  uint64_t FrameStartMain = 0;
  double FrameStartSound = 0;
};

// The board's state and the samples its mixer holds that the host has not
// drained yet (none when the host drains after every frame, as the cabinet
// does).
struct Snapshot {
  BoardState State;
  std::vector<float> Samples;  // left and right interleaved
};

// Writes a snapshot as the data of a save state: every field of BoardState
// in a fixed order, little-endian, then the undrained samples. The mixer's
// coefficients are left out (see above).
void EncodeSnapshot(const Snapshot& snapshot, common::ByteWriter& out);

// Reads what EncodeSnapshot wrote into snapshot, and checks that it is a
// state the board can run from: a register address of an AY chip within
// 0-15, a noise register that is not 0, an envelope step within 0-15,
// interrupt mode 0-2, both CPUs within a few cycles of their frame's start,
// finite filter values, a star blink count that is not negative, a mixer phase within
// one sample at 8 kHz, at most four frames' undrained samples at 192 kHz,
// samples within full scale, and so on. A failure
// names the part that is wrong; snapshot may then hold part of the data.
std::expected<void, common::Error> DecodeSnapshot(common::ByteReader& in, Snapshot& snapshot);

}  // namespace board
