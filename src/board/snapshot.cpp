#include "board/snapshot.h"

#include <cmath>
#include <string>
#include <vector>

namespace board {

namespace {

// After a frame both CPUs stand at most one instruction (and, for the main
// CPU, an NMI) past their frame's end; this is a generous bound on that.
constexpr uint64_t kMaxOvershoot = 1024;
// The mixer catches up every 256 sound CPU cycles and after every frame.
constexpr int64_t kMaxPendingCycles = 1 << 16;
// The output rates a host's sound runs at, 8 to 192 kHz. The rate itself is
// the host's and no part of a state, but what the mixer holds follows from it.
constexpr double kMinRate = 8000;
constexpr double kMaxRate = 192000;
// The mixer gathers the generator steps of one output sample, fewer than
// this at the lowest rate, then starts on the next.
constexpr double kMaxStepsPerSample = kTicksPerSecond / kMinRate;
// A host drains the samples after every tick, and a tick runs at most four
// frames (fast-forward): at most that many frames' worth wait, counted at
// the highest rate, left and right.
constexpr int kMaxUndrainedFrames = 4;
constexpr uint32_t kMaxSamples = 2 * (static_cast<uint32_t>(kMaxRate * kFrameSeconds) + 1) * kMaxUndrainedFrames;
// A bound on every level the mixer keeps: its channels lie within 0 and 1.
constexpr double kMaxLevel = 1e6;
// Sound CPU cycle positions are kept exact as doubles below 2^53.
constexpr double kMaxSoundPosition = 9007199254740992.0;
// The main CPU's position is kept as far below 2^64, so that a frame's
// targets never wrap round: 2^62 cycles are tens of thousands of years.
constexpr uint64_t kMaxMainPosition = uint64_t{1} << 62;

common::Error Impossible(const std::string& part) {
  return common::Error{.Message = part + " is in a state the board cannot be in"};
}

bool Finite(double v, double bound = kMaxLevel) { return std::isfinite(v) && std::fabs(v) <= bound; }

void PutCpu(const z80::CpuState& cpu, common::ByteWriter& out) {
  for (uint8_t r : {cpu.A, cpu.F, cpu.B, cpu.C, cpu.D, cpu.E, cpu.H, cpu.L}) out.U8(r);
  for (uint8_t r : {cpu.A_, cpu.F_, cpu.B_, cpu.C_, cpu.D_, cpu.E_, cpu.H_, cpu.L_}) out.U8(r);
  for (uint16_t r : {cpu.IX, cpu.IY, cpu.SP, cpu.PC}) out.U16(r);
  out.U8(cpu.I);
  out.U8(cpu.R);
  out.Bool(cpu.IFF1);
  out.Bool(cpu.IFF2);
  out.U8(cpu.IM);
  out.Bool(cpu.Halted);
  out.U16(cpu.WZ);
  out.Bool(cpu.EIPending);
  out.U64(cpu.Cycles);
}

bool GetCpu(common::ByteReader& in, z80::CpuState& cpu) {
  for (uint8_t* r : {&cpu.A, &cpu.F, &cpu.B, &cpu.C, &cpu.D, &cpu.E, &cpu.H, &cpu.L}) *r = in.U8();
  for (uint8_t* r : {&cpu.A_, &cpu.F_, &cpu.B_, &cpu.C_, &cpu.D_, &cpu.E_, &cpu.H_, &cpu.L_}) *r = in.U8();
  for (uint16_t* r : {&cpu.IX, &cpu.IY, &cpu.SP, &cpu.PC}) *r = in.U16();
  cpu.I = in.U8();
  cpu.R = in.U8();
  cpu.IFF1 = in.Bool();
  cpu.IFF2 = in.Bool();
  cpu.IM = in.U8();
  cpu.Halted = in.Bool();
  cpu.WZ = in.U16();
  cpu.EIPending = in.Bool();
  cpu.Cycles = in.U64();
  return in.Ok() && cpu.IM <= 2;
}

void PutPpi(const Ppi8255State& ppi, common::ByteWriter& out) {
  out.Bytes(ppi.Latch);
  for (bool b : {ppi.InputA, ppi.InputB, ppi.InputCHigh, ppi.InputCLow}) out.Bool(b);
}

bool GetPpi(common::ByteReader& in, Ppi8255State& ppi) {
  in.Into(ppi.Latch);
  for (bool* b : {&ppi.InputA, &ppi.InputB, &ppi.InputCHigh, &ppi.InputCLow}) *b = in.Bool();
  return in.Ok();
}

void PutAy(const ay8910::ChipState& ay, common::ByteWriter& out) {
  out.Bytes(ay.Reg);
  out.U8(ay.Address);
  for (int c = 0; c < 3; c++) {
    out.U16(ay.ToneCount[c]);
    out.Bool(ay.ToneOut[c]);
  }
  out.U16(ay.NoiseCount);
  out.U32(ay.Lfsr);
  out.Bool(ay.Noise);
  out.U32(ay.EnvelopeCount);
  out.I32(ay.EnvelopeStep);
  for (bool b : {ay.EnvelopeHold, ay.EnvelopeAttack, ay.EnvelopeOn}) out.Bool(b);
}

bool GetAy(common::ByteReader& in, ay8910::ChipState& ay) {
  in.Into(ay.Reg);
  ay.Address = in.U8();
  for (int c = 0; c < 3; c++) {
    ay.ToneCount[c] = in.U16();
    ay.ToneOut[c] = in.Bool();
  }
  ay.NoiseCount = in.U16();
  ay.Lfsr = in.U32();
  ay.Noise = in.Bool();
  ay.EnvelopeCount = in.U32();
  ay.EnvelopeStep = in.I32();
  for (bool* b : {&ay.EnvelopeHold, &ay.EnvelopeAttack, &ay.EnvelopeOn}) *b = in.Bool();
  // The register file has 16 entries; the noise register is 17 bits and
  // never all zero; the envelope has 16 steps.
  return in.Ok() && ay.Address <= 15 && ay.Lfsr != 0 && ay.Lfsr <= 0x1FFFF && ay.EnvelopeStep >= 0 &&
         ay.EnvelopeStep <= 15;
}

// Only the running state: the rate and what follows from it are the host's.
void PutMixer(const MixerState& mixer, common::ByteWriter& out) {
  out.I64(mixer.PendingCycles);
  out.F64(mixer.StepsTowardSample);
  out.F64(mixer.Sum);
  out.I32(mixer.SummedSteps);
  for (double v : mixer.LowPass) out.F64(v);
  out.F64(mixer.DcInput);
  out.F64(mixer.DcOutput);
}

bool GetMixer(common::ByteReader& in, MixerState& mixer) {
  mixer.PendingCycles = in.I64();
  mixer.StepsTowardSample = in.F64();
  mixer.Sum = in.F64();
  mixer.SummedSteps = in.I32();
  for (double& v : mixer.LowPass) v = in.F64();
  mixer.DcInput = in.F64();
  mixer.DcOutput = in.F64();
  bool finite = Finite(mixer.Sum) && Finite(mixer.DcInput) && Finite(mixer.DcOutput);
  for (double v : mixer.LowPass) finite = finite && Finite(v);
  // The phase and the count of summed steps go up together, one a step; a
  // sample takes the count back to 0 and the phase back by a sample's steps,
  // so the count never passes the phase.
  return in.Ok() && finite && mixer.PendingCycles >= 0 && mixer.PendingCycles < kMaxPendingCycles &&
         std::isfinite(mixer.StepsTowardSample) && mixer.StepsTowardSample < kMaxStepsPerSample &&
         mixer.SummedSteps >= 0 && mixer.SummedSteps <= mixer.StepsTowardSample;
}

// The main side: its CPU, RAMs, PPIs, NMI latch, input bytes and switches.
void PutMainSide(const BoardState& s, common::ByteWriter& out) {
  PutCpu(s.MainCpu, out);
  out.Bytes(s.Ram);
  out.Bytes(s.VideoRam);
  out.Bytes(s.ObjectRam);
  for (const Ppi8255State& ppi : s.Ppi) PutPpi(ppi, out);
  out.Bool(s.NmiEnable);
  for (uint8_t v : {s.In0, s.In1, s.In2, s.Dsw1, s.Dsw2}) out.U8(v);
}

std::expected<void, common::Error> GetMainSide(common::ByteReader& in, BoardState& s) {
  if (!GetCpu(in, s.MainCpu)) return std::unexpected(Impossible("the main CPU"));
  in.Into(s.Ram);
  in.Into(s.VideoRam);
  in.Into(s.ObjectRam);
  for (Ppi8255State& ppi : s.Ppi) {
    if (!GetPpi(in, ppi)) return std::unexpected(Impossible("a PPI"));
  }
  s.NmiEnable = in.Bool();
  for (uint8_t* v : {&s.In0, &s.In1, &s.In2, &s.Dsw1, &s.Dsw2}) *v = in.U8();
  if (!in.Ok()) return std::unexpected(Impossible("the main side"));
  return {};
}

// The sound board: its CPU, RAM, both AYs, latches, mute and mixer.
void PutSoundBoard(const SoundBoardState& sound, common::ByteWriter& out) {
  PutCpu(sound.Cpu, out);
  out.Bytes(sound.Ram);
  for (const ay8910::ChipState& ay : sound.Ay) PutAy(ay, out);
  out.U8(sound.Command);
  out.U8(sound.Control);
  out.Bool(sound.IrqPending);
  out.U16(sound.Filter);
  out.Bool(sound.Mute);
  PutMixer(sound.Mixer, out);
}

std::expected<void, common::Error> GetSoundBoard(common::ByteReader& in, SoundBoardState& sound) {
  if (!GetCpu(in, sound.Cpu)) return std::unexpected(Impossible("the sound CPU"));
  in.Into(sound.Ram);
  for (size_t i = 0; i < sound.Ay.size(); i++) {
    if (!GetAy(in, sound.Ay[i])) return std::unexpected(Impossible("AY-3-8910 " + std::to_string(i)));
  }
  sound.Command = in.U8();
  sound.Control = in.U8();
  sound.IrqPending = in.Bool();
  sound.Filter = in.U16();
  sound.Mute = in.Bool();
  if (!in.Ok() || sound.Filter > 0xFFF) return std::unexpected(Impossible("the sound board's latches"));
  if (!GetMixer(in, sound.Mixer)) return std::unexpected(Impossible("the mixer"));
  return {};
}

// The video latches and the star field's blink.
void PutVideo(const VideoLatches& video, common::ByteWriter& out) {
  for (bool b : {video.StarsOn, video.BlueOn, video.FlipX, video.FlipY}) out.Bool(b);
  out.F64(video.StarBlinkSeconds);
  out.I32(video.StarBlink);
}

std::expected<void, common::Error> GetVideo(common::ByteReader& in, VideoLatches& video) {
  for (bool* b : {&video.StarsOn, &video.BlueOn, &video.FlipX, &video.FlipY}) *b = in.Bool();
  video.StarBlinkSeconds = in.F64();
  video.StarBlink = in.I32();
  if (!in.Ok() || !std::isfinite(video.StarBlinkSeconds) || video.StarBlinkSeconds < 0 ||
      video.StarBlinkSeconds >= kStarBlinkPeriod || video.StarBlink < 0) {
    return std::unexpected(Impossible("the video latches"));
  }
  return {};
}

// The frame count and where the current frame started on each CPU's clock.
void PutTiming(const BoardState& s, common::ByteWriter& out) {
  out.U64(s.Frames);
  out.U64(s.FrameStartMain);
  out.F64(s.FrameStartSound);
}

// Read after both CPUs, whose counters it is checked against.
std::expected<void, common::Error> GetTiming(common::ByteReader& in, BoardState& s) {
  // RunFrame runs each CPU up to a target counted from its frame's start: a
  // CPU far behind it would run for ages, one far ahead would not run at all.
  s.Frames = in.U64();
  s.FrameStartMain = in.U64();
  s.FrameStartSound = in.F64();
  const uint64_t mainCycles = s.MainCpu.Cycles;
  const double soundCycles = static_cast<double>(s.Sound.Cpu.Cycles);
  if (!in.Ok() || mainCycles < s.FrameStartMain || mainCycles - s.FrameStartMain > kMaxOvershoot ||
      s.FrameStartMain >= kMaxMainPosition || !std::isfinite(s.FrameStartSound) || s.FrameStartSound < 0 ||
      s.FrameStartSound >= kMaxSoundPosition || soundCycles + 2 < s.FrameStartSound ||
      soundCycles > s.FrameStartSound + double(kMaxOvershoot)) {
    return std::unexpected(Impossible("the frame timing"));
  }
  return {};
}

// The sound made and not yet drained, left and right.
void PutSamples(const std::vector<float>& samples, common::ByteWriter& out) {
  out.U32(static_cast<uint32_t>(samples.size()));
  for (float v : samples) out.F32(v);
}

std::expected<void, common::Error> GetSamples(common::ByteReader& in, std::vector<float>& samples) {
  const uint32_t count = in.U32();
  if (!in.Ok() || count > kMaxSamples || count % 2 != 0 || in.Left() / 4 < count) {
    return std::unexpected(Impossible("the undrained sound"));
  }
  samples.resize(count);
  for (float& v : samples) {
    v = in.F32();
    if (!(v >= -1.0f && v <= 1.0f)) return std::unexpected(Impossible("the undrained sound"));
  }
  return {};
}

}  // namespace

void Board::TakeSnapshot(Snapshot& snapshot) const {
  BoardState& s = snapshot.State;
  s.MainCpu = MainCpu;
  s.Ram = Ram;
  s.VideoRam = VideoRam;
  s.ObjectRam = ObjectRam;
  for (size_t i = 0; i < Ppi.size(); i++) s.Ppi[i] = Ppi[i].State;
  s.NmiEnable = NmiEnable;
  s.In0 = In0;
  s.In1 = In1;
  s.In2 = In2;
  s.Dsw1 = Dsw1;
  s.Dsw2 = Dsw2;

  SoundBoardState& sound = s.Sound;
  sound.Cpu = Sound.Cpu;
  sound.Ram = Sound.Ram;
  for (size_t i = 0; i < Sound.Ay.size(); i++) sound.Ay[i] = Sound.Ay[i].State;
  sound.Command = Sound.Command;
  sound.Control = Sound.Control;
  sound.IrqPending = Sound.IrqPending;
  sound.Filter = Sound.Filter;
  sound.Mute = Sound.Mute;
  sound.Mixer = Sound.Mixer.State;

  s.Video = Video;
  s.Frames = Frames;
  s.FrameStartMain = FrameStartMain;
  s.FrameStartSound = FrameStartSound;
  // Within its capacity the vector takes the samples without allocating.
  snapshot.Samples.assign(Sound.Mixer.Samples.begin(), Sound.Mixer.Samples.end());
}

void Board::Restore(const Snapshot& snapshot) {
  const BoardState& s = snapshot.State;
  // A snapshot stands between two frames: a frame the checked run left
  // unfinished is dropped.
  cursor_ = {};
  // The CPUs' state only: their bus and memory map stay this board's wiring.
  static_cast<z80::CpuState&>(MainCpu) = s.MainCpu;
  Ram = s.Ram;
  VideoRam = s.VideoRam;
  ObjectRam = s.ObjectRam;
  for (size_t i = 0; i < Ppi.size(); i++) Ppi[i].State = s.Ppi[i];
  NmiEnable = s.NmiEnable;
  In0 = s.In0;
  In1 = s.In1;
  In2 = s.In2;
  Dsw1 = s.Dsw1;
  Dsw2 = s.Dsw2;

  const SoundBoardState& sound = s.Sound;
  static_cast<z80::CpuState&>(Sound.Cpu) = sound.Cpu;
  Sound.Ram = sound.Ram;
  for (size_t i = 0; i < Sound.Ay.size(); i++) Sound.Ay[i].State = sound.Ay[i];
  Sound.Command = sound.Command;
  Sound.Control = sound.Control;
  Sound.IrqPending = sound.IrqPending;
  Sound.Filter = sound.Filter;
  Sound.Mute = sound.Mute;
  // The running state from the snapshot, the rate and its coefficients as
  // the host set them.
  MixerState& mixer = Sound.Mixer.State;
  const MixerState host = mixer;
  mixer = sound.Mixer;
  mixer.Rate = host.Rate;
  mixer.StepsPerSample = host.StepsPerSample;
  mixer.DcPole = host.DcPole;
  mixer.Alpha = host.Alpha;

  Video = s.Video;
  Frames = s.Frames;
  FrameStartMain = s.FrameStartMain;
  FrameStartSound = s.FrameStartSound;
  Sound.Mixer.Samples.assign(snapshot.Samples.begin(), snapshot.Samples.end());
}

void EncodeSnapshot(const Snapshot& snapshot, common::ByteWriter& out) {
  PutMainSide(snapshot.State, out);
  PutSoundBoard(snapshot.State.Sound, out);
  PutVideo(snapshot.State.Video, out);
  PutTiming(snapshot.State, out);
  PutSamples(snapshot.Samples, out);
}

std::expected<void, common::Error> DecodeSnapshot(common::ByteReader& in, Snapshot& snapshot) {
  // Each part is checked before the next is read, so the first impossible
  // part is the one the error names.
  if (auto got = GetMainSide(in, snapshot.State); !got) return got;
  if (auto got = GetSoundBoard(in, snapshot.State.Sound); !got) return got;
  if (auto got = GetVideo(in, snapshot.State.Video); !got) return got;
  if (auto got = GetTiming(in, snapshot.State); !got) return got;
  return GetSamples(in, snapshot.Samples);
}

}  // namespace board
