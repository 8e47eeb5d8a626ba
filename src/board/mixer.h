#pragma once

// The sound board's analogue path, as one mixer after the two AY-3-8910s.
//
// Not emulated:
// - The load the channels put on each other: each channel's level is the
//   chip's ideal DAC value from 0 to 1 (see ay8910/chip.h), summed as if
//   through ideal buffers.
// - The filters beyond one first-order RC low-pass per channel, the ideal
//   sum of the six channels, and the amplifier beyond a 10 Hz DC blocker and
//   a clamp to [-1, 1].
// - Resampling beyond a box filter: the steps of one output sample are
//   averaged, so tones near the output's Nyquist rate alias a little.
// - Stereo: both output channels carry the same mono mix.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ay8910/chip.h"

namespace board {

// Sound CPU cycles per generator step, and generator steps per second of
// board time (a 1789772 Hz sound CPU clock divided by 8).
inline constexpr int kCyclesPerTick = 8;
inline constexpr double kTicksPerSecond = 223721.5;
// Gain on the sum of the six channels, and on the DC-free output before it is
// clamped to [-1, 1].
inline constexpr double kMixGain = 0.45;
inline constexpr double kOutGain = 1.0;
// The output rate a mixer starts with, in samples per second of board time.
inline constexpr int kDefaultRate = 48000;

// Low-pass coefficient of one channel's RC filter for a 2-bit filter code:
// bit 0 switches in 0.22 uF, bit 1 0.047 uF, both in parallel when both set,
// against 1 k and 5.1 k in parallel scaled by 0.3. Code 0 passes unfiltered.
double FilterAlpha(int code);

// The mixer's running state and the coefficients that follow from its rate.
struct MixerState {
  double Rate = 0;                  // output samples per second of board time
  int64_t PendingCycles = 0;        // sound CPU cycles not yet run through the chips
  double StepsTowardSample = 0;     // generator steps towards the next sample
  double StepsPerSample = 0;        // generator steps per output sample
  double Sum = 0;                   // filtered channel sum over the current sample's steps
  int SummedSteps = 0;              // steps in Sum
  std::array<double, 6> LowPass{};  // low-pass state: AY 0 A, B, C, then AY 1 A, B, C
  double DcInput = 0;               // DC blocker: previous input
  double DcOutput = 0;              // DC blocker: previous output
  double DcPole = 0;                // DC blocker pole, exp(-2*pi*10 / rate)
  std::array<double, 4> Alpha{};    // low-pass coefficient per filter code
};

// The sound board's mixer and resampler: it runs both AY chips in step with
// the sound CPU, filters their six channels as the filter latch says, sums
// them, averages the steps down to the output rate, removes DC and gathers
// interleaved stereo samples for the host.
class Mixer {
 public:
  // A mixer at kDefaultRate with room for a few frames of samples.
  Mixer();

  MixerState State;
  std::vector<float> Samples;  // undrained samples, left and right interleaved

  // Output rate in samples per second of board time; non-positive rates are
  // ignored (they would make the sample spacing infinite).
  void SetRate(int samplesPerSecond);

  // Runs the chips over the pending cycles, whole steps only, through the
  // filters `filterLatch` selects; `mute` silences the output only.
  void Sync(std::array<ay8910::Chip, 2>& chips, uint16_t filterLatch, bool mute);

  // Appends every undrained sample to `dst` and forgets them, giving spare
  // storage back when a long undrained stretch made it large.
  void Drain(std::vector<float>& dst);
};

// A sample of the mixer as the signed 16-bit value a sound card, a WAV file
// or a front end gets: 30000 for 1.0, held to the 16-bit range, truncated
// toward zero; NaN is silence.
inline int16_t ToPcm(float v) {
  const float scaled = v * 30000.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);  // truncates toward zero
}

}  // namespace board
