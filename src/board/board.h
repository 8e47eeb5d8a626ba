#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "assets/roms.h"
#include "ay8910/chip.h"
#include "board/buses.h"
#include "board/ppi.h"
#include "board/sound.h"
#include "z80/cpu.h"

namespace board {

// Frame timing. The video circuit runs 264 lines per frame; the main CPU gets
// 192 cycles per line and the sound CPU, on its own slower clock, 111.86075.
inline constexpr int kLinesPerFrame = 264;
inline constexpr uint64_t kMainCyclesPerLine = 192;
inline constexpr uint64_t kMainCyclesPerFrame = kMainCyclesPerLine * kLinesPerFrame;  // 0xC600
inline constexpr double kSoundCyclesPerLine = 111.86075;
inline constexpr double kSoundCyclesPerFrame = 29531.238;
inline constexpr int kNMILine = 240;             // vertical blank starts here
inline constexpr uint8_t kSoundIRQData = 0xFF;   // the sound CPU's data bus floats high
inline constexpr int64_t kSyncThreshold = 256;   // sound CPU cycles batched per mixer catch-up
inline constexpr double kFrameSeconds = 0.0165;  // board time per frame
inline constexpr double kStarBlinkPeriod = 0.8316;

// The arcade board: two Z80s, their RAMs, two 8255s, two AY-3-8910s behind
// switchable RC filters, and the video latches the renderer reads. The host
// writes In0-In2 and the switch banks, calls RunFrame once per tick and takes
// the frame's samples with DrainSamples.
//
// The CPUs hold pointers to the board's buses and the PPI and AY callbacks
// point back at the board, so a Board stays where it was built: it can be
// neither copied nor moved.
struct Board {
  const assets::Roms& ROM;  // shared with the caller, never written
  z80::CPU Main;            // runs against mainMap
  z80::CPU Sound;           // runs against soundMap
  std::array<ay8910::Chip, 2> AY;

  std::array<uint8_t, 2048> RAM{};       // main work RAM
  std::array<uint8_t, 1024> VideoRAM{};  // 32x32 tile codes, row-major
  std::array<uint8_t, 256> ObjRAM{};     // column scroll/colour, sprites, bullets
  std::array<uint8_t, 1024> SoundRAM{};  // sound CPU work RAM

  // Input port images, active low: a released control reads as a 1 bit.
  uint8_t In0 = 0xFF, In1 = 0xFF, In2 = 0xFF;
  // DIP-switch bank images.
  uint8_t DSW1 = 0, DSW2 = 0;

  std::array<board::ppi, 2> ppi;

  bool nmiEnable = false;             // main CPU NMI enable latch
  uint8_t soundCmd = 0;               // sound command latch, main CPU to sound CPU
  uint8_t soundCtl = 0;               // last byte on the sound control port
  bool soundIRQ = false;              // a sound CPU interrupt is pending
  uint16_t Filter = 0;                // RC filter selection, 2 bits per channel (12 used)
  bool Mute = false;                  // sound output muted
  bool StarsOn = false;               // star field enable latch
  bool BlueOn = false;                // blue background latch
  bool FlipX = false, FlipY = false;  // screen flip latches, recorded only
  double starTick = 0;                // board seconds towards the next star blink step
  int StarBlnk = 0;                   // star blink step; the renderer uses its low two bits

  board::sound snd;  // mixer and resampler

  // Told every byte the main CPU writes to the sound command latch, inside
  // the instruction that wrote it. Absent by default.
  std::function<void(uint8_t)> OnSound;

  uint64_t Frames = 0;     // completed RunFrame calls
  uint64_t frameMain = 0;  // main CPU cycle count at the start of this frame
  double frameSound = 0;   // sound CPU cycle position at the start of this frame

  mainBus mainMap{*this};
  soundBus soundMap{*this};

  // Builds a board over a loaded ROM set, wired and reset, with zeroed RAMs
  // and the mixer at 48000 samples per second. `roms` must outlive the board.
  explicit Board(const assets::Roms& roms);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Warm reset: both CPUs, both PPIs and the interrupt, sound control and
  // mute latches. RAM, the video latches, the AY chips, the mixer (undrained
  // samples included), the host's fields and OnSound are kept.
  void Reset();
  // Reset with all four RAMs cleared first.
  void PowerOn();
  // Advances the board by one video frame, line by line.
  void RunFrame();

  // Output rate in samples per second of board time.
  void SetRate(int samplesPerSecond);
  // Every sample gathered since the last drain, left and right interleaved.
  std::vector<float> DrainSamples();
  // The same, appended to `dst`, so that a caller that keeps its buffer
  // allocates nothing.
  void DrainSamples(std::vector<float>& dst);

  // Wiring: the PPI 1 port A and port B listeners.
  void soundCommand(uint8_t v);
  void soundControl(uint8_t v);

 private:
  void wire();
};

// The sound timer on AY 0 port B: a byte derived from the sound CPU's cycle
// count, repeating every 5120 cycles.
uint8_t soundTimer(uint64_t soundCycles);

// Builds a board (see Board::Board); never fails.
std::unique_ptr<Board> New(const assets::Roms& roms);

}  // namespace board
