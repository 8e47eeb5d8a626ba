#include "board/mixer.h"

#include <algorithm>
#include <cmath>

namespace board {

namespace {

// One generator step in seconds (1 / 223721.5).
constexpr double kStepSeconds = 4.46984308615846e-6;
// The filter capacitors sit behind 1 k and 5.1 k in parallel; 0.3 scales the
// resulting time constant to the circuit's measured response.
constexpr double kFilterOhms = 836.0655737704918;
constexpr double kFilterScale = 0.3;
constexpr double kCap0 = 2.2e-7;  // code bit 0: 0.22 uF
constexpr double kCap1 = 4.7e-8;  // code bit 1: 0.047 uF
// DC blocker corner, 2 * pi * 10 Hz.
constexpr double kHighPassOmega = 62.83185307179586;

// Position of each channel's 2-bit code in the filter latch: AY 0 A, B, C sit
// above AY 1 A, B, C.
constexpr std::array<int, 6> kFilterShift = {6, 8, 10, 0, 2, 4};

// Room for a few frames of samples at any usual rate, so that gathering
// allocates nothing once the host drains every frame.
constexpr size_t kSampleReserve = 8192;
// Spare sample storage above this many slots is given back on a drain.
constexpr size_t kSampleKeepMax = 65536;

}  // namespace

double FilterAlpha(int code) {
  double c = 0;
  if (code & 1) c += kCap0;
  if (code & 2) c += kCap1;
  if (c == 0) return 1.0;
  return kStepSeconds / (kStepSeconds + kFilterScale * kFilterOhms * c);
}

Mixer::Mixer() {
  SetRate(kDefaultRate);
  Samples.reserve(kSampleReserve);
}

void Mixer::SetRate(int samplesPerSecond) {
  if (samplesPerSecond <= 0) return;
  State.Rate = samplesPerSecond;
  State.StepsPerSample = kTicksPerSecond / State.Rate;
  for (int code = 0; code < 4; code++) State.Alpha[code] = FilterAlpha(code);
  State.DcPole = std::exp(-kHighPassOmega / State.Rate);
}

void Mixer::Sync(std::array<ay8910::Chip, 2>& chips, uint16_t filterLatch, bool mute) {
  if (State.PendingCycles < kCyclesPerTick) return;
  // The filter latch and the mute line cannot change while the generators
  // catch up, so the coefficients are picked once; the running state lives
  // in locals so that the calls into the chips do not force it through
  // memory on every step.
  std::array<double, 6> a;
  for (int k = 0; k < 6; k++) a[k] = State.Alpha[(filterLatch >> kFilterShift[k]) & 3];
  const double perSample = State.StepsPerSample;
  const double pole = State.DcPole;
  std::array<double, 6> l = State.LowPass;
  double sum = State.Sum, toward = State.StepsTowardSample;
  double dcInput = State.DcInput, dcOutput = State.DcOutput;
  int steps = State.SummedSteps;
  int64_t left = State.PendingCycles;

  while (left >= kCyclesPerTick) {
    left -= kCyclesPerTick;
    chips[0].Tick();
    chips[1].Tick();
    const std::array<double, 3> x0 = chips[0].Output();
    const std::array<double, 3> x1 = chips[1].Output();

    // Each channel through its own RC low-pass.
    l[0] += (x0[0] - l[0]) * a[0];
    l[1] += (x0[1] - l[1]) * a[1];
    l[2] += (x0[2] - l[2]) * a[2];
    l[3] += (x1[0] - l[3]) * a[3];
    l[4] += (x1[1] - l[4]) * a[4];
    l[5] += (x1[2] - l[5]) * a[5];
    sum += l[0] + l[1] + l[2] + l[3] + l[4] + l[5];
    steps++;

    toward += 1;
    if (toward < perSample) continue;
    // The fraction carries over, so samples keep their exact average spacing.
    toward -= perSample;
    const double mixed = sum / steps * kMixGain;
    sum = 0;
    steps = 0;
    const double y = pole * dcOutput + mixed - dcInput;
    dcInput = mixed;
    dcOutput = y;
    // Muting silences the output only; the filters keep running.
    const double v = mute ? 0.0 : std::clamp(kOutGain * y, -1.0, 1.0);
    Samples.push_back(float(v));
    Samples.push_back(float(v));
  }

  State.LowPass = l;
  State.Sum = sum;
  State.StepsTowardSample = toward;
  State.SummedSteps = steps;
  State.DcInput = dcInput;
  State.DcOutput = dcOutput;
  State.PendingCycles = left;
}

void Mixer::Drain(std::vector<float>& dst) {
  dst.insert(dst.end(), Samples.begin(), Samples.end());
  Samples.clear();
  if (Samples.capacity() > kSampleKeepMax) {
    std::vector<float>().swap(Samples);
    Samples.reserve(kSampleReserve);
  }
}

}  // namespace board
