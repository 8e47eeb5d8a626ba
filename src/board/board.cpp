#include "board/board.h"

namespace board {

namespace {

// Room for a few frames of samples at any usual rate, so that gathering
// allocates nothing once the host drains every frame.
constexpr size_t kSampleReserve = 8192;
// Spare sample storage above this many slots is given back on a drain.
constexpr size_t kSampleKeepMax = 65536;
constexpr int kDefaultRate = 48000;

}  // namespace

Board::Board(const assets::Roms& roms) : ROM(roms) {
  Main.bus = &mainMap;
  Sound.bus = &soundMap;
  for (ay8910::Chip& ay : AY) {
    ay.lfsr = 1;
    ay.Reg[7] = 0xFF;  // all channels off, both I/O ports outputs
  }
  wire();
  SetRate(kDefaultRate);
  snd.out.reserve(kSampleReserve);
  Reset();
}

std::unique_ptr<Board> New(const assets::Roms& roms) { return std::make_unique<Board>(roms); }

void Board::Reset() {
  Main.Reset();
  Sound.Reset();
  for (board::ppi& p : ppi) p.reset();
  nmiEnable = false;
  soundCtl = 0;
  soundIRQ = false;
  Mute = false;
  frameMain = Main.Cycles;
  frameSound = double(Sound.Cycles);
}

void Board::PowerOn() {
  RAM.fill(0);
  VideoRAM.fill(0);
  ObjRAM.fill(0);
  SoundRAM.fill(0);
  Reset();
}

void Board::SetRate(int samplesPerSecond) { snd.setRate(samplesPerSecond); }

void Board::DrainSamples(std::vector<float>& dst) {
  snd.sync(*this);
  dst.insert(dst.end(), snd.out.begin(), snd.out.end());
  snd.out.clear();
  if (snd.out.capacity() > kSampleKeepMax) {
    std::vector<float>().swap(snd.out);
    snd.out.reserve(kSampleReserve);
  }
}

std::vector<float> Board::DrainSamples() {
  std::vector<float> v;
  v.reserve(snd.out.size() + 64);
  DrainSamples(v);
  return v;
}

}  // namespace board
