/*
 * Wires a board's CPUs to its buses, resets it and hands out its sound samples.
 */
#include "board/board.h"

namespace board {

Board::Board(const assets::Roms& roms) : Rom(roms) {
  MainCpu.bus = &MainMap;
  Sound.Cpu.bus = &SoundMap;
  MainMap.MapMemory(MainCpu.Pages);
  SoundMap.MapMemory(Sound.Cpu.Pages);
  Reset();
}

void Board::Reset() {
  MainCpu.Reset();
  Sound.Reset();
  for (Ppi8255& ppi : Ppi) ppi.Reset();
  NmiEnable = false;
  // Frame timing restarts from whatever the cycle counters hold after the reset.
  FrameStartMain = MainCpu.Cycles;
  FrameStartSound = double(Sound.Cpu.Cycles);
}

void Board::PowerOn() {
  Ram.fill(0);
  VideoRam.fill(0);
  ObjectRam.fill(0);
  Sound.Ram.fill(0);
  Reset();
}

void Board::DrainSamples(std::vector<float>& dst) {
  // Catches the mixer up first, so that cycles still batched reach this drain.
  Sound.Sync();
  Sound.Mixer.Drain(dst);
}

std::vector<float> Board::DrainSamples() {
  std::vector<float> samples;
  samples.reserve(Sound.Mixer.Samples.size() + 64);
  DrainSamples(samples);
  return samples;
}

}  // namespace board
