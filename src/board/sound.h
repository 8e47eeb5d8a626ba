#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace board {

struct Board;

// Sound CPU cycles per generator step, and generator steps per second of
// board time (a 1789772 Hz sound CPU clock divided by 8).
inline constexpr int kCyclesPerTick = 8;
inline constexpr double kTicksPerSecond = 223721.5;
// Gain on the sum of the six channels, and on the DC-free output before it is
// clamped to [-1, 1].
inline constexpr double kMixGain = 0.45;
inline constexpr double kOutGain = 1.0;

// Low-pass coefficient of one channel's RC filter for a 2-bit filter code:
// bit 0 switches in 0.22 uF, bit 1 0.047 uF, both in parallel when both set,
// against 1 k and 5.1 k in parallel scaled by 0.3. Code 0 passes unfiltered.
double filterAlpha(int code);

// The sound board's mixer and resampler: it runs both AY chips in step with
// the sound CPU, filters their six channels as the filter latch says, sums
// them, averages the steps down to the output rate, removes DC and gathers
// interleaved stereo samples for the host.
struct sound {
  double rate = 0;                // output samples per second of board time
  int64_t pending = 0;            // sound CPU cycles not yet run through the chips
  double tickAcc = 0;             // generator steps towards the next sample
  double perSamp = 0;             // generator steps per output sample
  double sum = 0;                 // filtered channel sum over the current sample's steps
  int n = 0;                      // steps in sum
  std::array<double, 6> lp{};     // low-pass state: AY 0 A, B, C, then AY 1 A, B, C
  double hpX = 0;                 // DC blocker: previous input
  double hpY = 0;                 // DC blocker: previous output
  std::array<double, 4> alpha{};  // low-pass coefficient per filter code
  std::vector<float> out;         // undrained samples, left and right interleaved

  double hpR = 0;  // DC blocker pole, exp(-2*pi*10 / rate), kept per rate

  // Output rate in samples per second of board time; non-positive rates are
  // ignored (they would make the sample spacing infinite).
  void setRate(int samplesPerSecond);

  // Runs the generators over the pending cycles, whole steps only.
  void sync(Board& b);
};

}  // namespace board
