#pragma once

// The arcade board: a main side (Z80, work, video and object RAM, two 8255
// PPIs, the NMI latch), a sound board (Z80, RAM, two AY-3-8910s behind
// switchable RC filters, its latches and the mixer) and the video latches the
// renderer reads. The host writes In0-In2 and the switch banks, calls RunFrame
// once per tick and takes the frame's samples with DrainSamples.
//
// Not emulated:
// - Interleaving finer than a line: each line the main CPU runs to its target
//   first, then the sound CPU runs the same line, so what one CPU writes is
//   seen by the other to within a line.
// - Raster effects: the renderer draws the whole picture from the state at
//   the end of the frame.
// - The screen flip latches: they are recorded, and the picture is never
//   flipped.
// - The 8255s' strobed and bidirectional modes (see ppi8255.h).
// - The analogue sound path beyond one first-order RC low-pass per channel,
//   an ideal sum and a 10 Hz DC blocker (see mixer.h).
//
// The sound CPU's interrupt puts nothing on the data bus; it floats high, so
// in mode 0 the CPU executes 0xFF, RST 38h, the same as mode 1.

#include <array>
#include <cstdint>
#include <vector>

#include "assets/roms.h"
#include "board/buses.h"
#include "board/ppi8255.h"
#include "board/probe.h"
#include "board/sound_board.h"
#include "board/wiring.h"
#include "z80/cpu.h"

namespace board {

struct Snapshot;

// Frame timing. The video circuit runs 264 lines per frame; the main CPU gets
// 192 cycles per line and the sound CPU, on its own slower clock, 111.86075.
inline constexpr int kLinesPerFrame = 264;
inline constexpr uint64_t kMainCyclesPerLine = 192;
inline constexpr uint64_t kMainCyclesPerFrame = kMainCyclesPerLine * kLinesPerFrame;  // 0xC600
inline constexpr double kSoundCyclesPerLine = 111.86075;
inline constexpr double kSoundCyclesPerFrame = 29531.238;
inline constexpr int kNmiLine = 240;             // vertical blank starts here
inline constexpr uint8_t kSoundIrqData = 0xFF;   // the sound CPU's data bus floats high
inline constexpr int64_t kSyncThreshold = 256;   // sound CPU cycles batched per mixer catch-up
inline constexpr double kFrameSeconds = 0.0165;  // board time per frame
inline constexpr double kStarBlinkPeriod = 0.8316;

// The latches of the video circuit that the main CPU sets, and the star
// field's blink counter, which runs on board time.
struct VideoLatches {
  bool StarsOn = false;               // star field enable
  bool BlueOn = false;                // blue background
  bool FlipX = false, FlipY = false;  // screen flip, recorded only
  double StarBlinkSeconds = 0;        // board seconds towards the next star blink step
  int StarBlink = 0;                  // star blink steps, modulo 2^31; the renderer uses the low two bits
};

// The CPUs hold pointers to the board's buses and the PPIs and AY 0 point at
// the board's wiring, so a Board stays where it was built: it can be neither
// copied nor moved.
struct Board {
  // Builds a board over its own copy of a ROM set, wired and reset, with
  // zeroed RAMs and the mixer at kDefaultRate.
  explicit Board(const assets::Roms& roms);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  assets::Roms Rom;  // the CPUs read it and never write it

  // The main side.
  z80::CPU MainCpu;                      // runs against MainMap
  std::array<uint8_t, 2048> Ram{};       // main work RAM
  std::array<uint8_t, 1024> VideoRam{};  // 32x32 tile codes, row-major
  std::array<uint8_t, 256> ObjectRam{};  // column scroll/colour, sprites, bullets
  std::array<Ppi8255, 2> Ppi{Ppi8255(&controlPorts_), Ppi8255(&soundLatchPorts_)};
  bool NmiEnable = false;  // main CPU NMI enable latch
  // Input port images, active low: a released control reads as a 1 bit.
  uint8_t In0 = 0xFF, In1 = 0xFF, In2 = 0xFF;
  // DIP-switch bank images.
  uint8_t Dsw1 = 0, Dsw2 = 0;

  SoundBoard Sound;
  VideoLatches Video;

  uint64_t Frames = 0;          // completed RunFrame calls
  uint64_t FrameStartMain = 0;  // main CPU cycle count at the start of this frame
  double FrameStartSound = 0;   // sound CPU cycle position at the start of this frame

  MainBus MainMap{*this};
  SoundBus SoundMap{*this};

  // Warm reset: both CPUs, both PPIs, the NMI latch and the sound board's
  // control, interrupt and mute latches. RAM, the video latches, the AY
  // chips, the mixer (undrained samples included), the host's fields and the
  // sound command listener are kept.
  void Reset();
  // Reset with all four RAMs cleared first.
  void PowerOn();
  // Advances the board by one video frame, line by line.
  void RunFrame();
  // A frame whose only use is its picture, to be undone by Restore (the
  // cabinet's run-ahead): the main side runs exactly as in RunFrame, while
  // the sound board stands still. What the main CPU writes to the sound
  // latches is latched, but the sound command listener hears none of it, the
  // sound CPU, the AYs and the mixer do not run and no sample is made.
  void RunPictureFrame();
  // The same frame as RunFrame, instruction by instruction, asking `probe`
  // around each instruction and at each line's end; true once the frame has
  // ended, false when the probe stopped it between two instructions. The
  // next call goes on from there, so that frames stopped any number of times
  // end exactly as RunFrame's. RunFrame and RunPictureFrame are called only
  // between frames (AtFrameStart).
  bool RunFrameChecked(Probe& probe);
  bool AtFrameStart() const { return cursor_.AtFrameStart(); }

  // Copies the whole machine into snapshot (see snapshot.h), between frames.
  // Allocates nothing once snapshot.Samples has room for the undrained
  // samples (none when the host drains every frame).
  void TakeSnapshot(Snapshot& snapshot) const;
  // Puts the machine back as snapshot holds it, between two frames (a frame
  // the checked run left unfinished is dropped); the ROMs, the wiring, the
  // sound command listener and the mixer's output rate stay as they are.
  // Allocates nothing while the undrained samples fit the mixer's buffer.
  void Restore(const Snapshot& snapshot);

  // Output rate in samples per second of board time.
  void SetRate(int samplesPerSecond) { Sound.Mixer.SetRate(samplesPerSecond); }
  // Every sample gathered since the last drain, left and right interleaved.
  std::vector<float> DrainSamples();
  // The same, appended to `dst`, so that a caller that keeps its buffer
  // allocates nothing.
  void DrainSamples(std::vector<float>& dst);

 private:
  // The end of either kind of frame: the main side's frame start, the star
  // blink counter, the frame count.
  void EndFrame();
  // The checked shares of a line; false when the probe stopped them.
  bool RunMainLineChecked(uint64_t target, Probe& probe);
  bool RunSoundLineChecked(uint64_t target, Probe& probe);

  FrameCursor cursor_;

  ControlPorts controlPorts_{*this};
  SoundLatchPorts soundLatchPorts_{Sound};
};

}  // namespace board
