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

namespace {

// The path from the six channel levels to the samples, run a stretch of
// generator steps at a time. Its running state lives in locals while a
// stretch runs, so that it stays in registers, and the samples go straight
// into room made for them beforehand.
class SamplePath {
 public:
  // Room is made for the samples of `steps` steps.
  SamplePath(const MixerState& state, uint16_t filterLatch, bool mute, std::vector<float>& samples, uint64_t steps)
      : perSample_(state.StepsPerSample),
        pole_(state.DcPole),
        mute_(mute),
        lowPass_(state.LowPass),
        sum_(state.Sum),
        toward_(state.StepsTowardSample),
        dcInput_(state.DcInput),
        dcOutput_(state.DcOutput),
        steps_(state.SummedSteps),
        samples_(samples),
        start_(samples.size()) {
    // The filter latch and the mute line cannot change while the generators
    // catch up, so the coefficients are picked once.
    const std::array<double, 4>& alpha = state.Alpha;
    alpha_ = {alpha[(filterLatch >> kFilterShift[0]) & 3], alpha[(filterLatch >> kFilterShift[1]) & 3],
              alpha[(filterLatch >> kFilterShift[2]) & 3], alpha[(filterLatch >> kFilterShift[3]) & 3],
              alpha[(filterLatch >> kFilterShift[4]) & 3], alpha[(filterLatch >> kFilterShift[5]) & 3]};
    // At most one sample per whole StepsPerSample steps, counted from the
    // steps already gathered (more than a sample's worth where the rate went
    // up since), and one more for rounding; two values each.
    samples_.resize(start_ + 2 * (size_t((toward_ + double(steps)) / perSample_) + 2));
    out_ = samples_.data() + start_;
  }

  // `count` generator steps with the levels of AY 0 A, B, C and AY 1 A, B, C.
  void Hold(const std::array<double, 6>& x, uint32_t count) {
    const double x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4], x5 = x[5];
    const double a0 = alpha_[0], a1 = alpha_[1], a2 = alpha_[2], a3 = alpha_[3], a4 = alpha_[4], a5 = alpha_[5];
    double l0 = lowPass_[0], l1 = lowPass_[1], l2 = lowPass_[2], l3 = lowPass_[3], l4 = lowPass_[4], l5 = lowPass_[5];
    double sum = sum_, toward = toward_;
    int steps = steps_;
    float* out = out_;
    for (uint32_t i = 0; i < count; i++) {
      // Each channel through its own RC low-pass.
      l0 += (x0 - l0) * a0;
      l1 += (x1 - l1) * a1;
      l2 += (x2 - l2) * a2;
      l3 += (x3 - l3) * a3;
      l4 += (x4 - l4) * a4;
      l5 += (x5 - l5) * a5;
      sum += l0 + l1 + l2 + l3 + l4 + l5;
      steps++;

      toward += 1;
      if (toward < perSample_) continue;
      // The fraction carries over, so samples keep their exact average spacing.
      toward -= perSample_;
      const double mixed = sum / steps * kMixGain;
      sum = 0;
      steps = 0;
      const double y = pole_ * dcOutput_ + mixed - dcInput_;
      dcInput_ = mixed;
      dcOutput_ = y;
      // Muting silences the output only; the filters keep running.
      const double v = mute_ ? 0.0 : std::clamp(kOutGain * y, -1.0, 1.0);
      out[0] = float(v);
      out[1] = float(v);
      out += 2;
    }
    lowPass_ = {l0, l1, l2, l3, l4, l5};
    sum_ = sum;
    toward_ = toward;
    steps_ = steps;
    out_ = out;
  }

  // The running state back into state, and the samples' room down to the
  // samples made.
  void Store(MixerState& state) const {
    state.LowPass = lowPass_;
    state.Sum = sum_;
    state.StepsTowardSample = toward_;
    state.SummedSteps = steps_;
    state.DcInput = dcInput_;
    state.DcOutput = dcOutput_;
    samples_.resize(size_t(out_ - samples_.data()));
  }

 private:
  std::array<double, 6> alpha_{};
  const double perSample_;
  const double pole_;
  const bool mute_;
  std::array<double, 6> lowPass_;
  double sum_, toward_, dcInput_, dcOutput_;
  int steps_;
  std::vector<float>& samples_;
  size_t start_;
  float* out_ = nullptr;
};

// One AY's part in a Sync: its channel levels and the steps to its next
// event, kept up to date as it steps.
class Generator {
 public:
  explicit Generator(ay8910::Chip& chip) : chip_(chip), levels_(chip.Output()), toEvent_(chip.StepsToEvent()) {}

  const std::array<double, 3>& Levels() const { return levels_; }
  uint32_t StepsToEvent() const { return toEvent_; }

  // Runs `steps` steps, at most StepsToEvent(): the chip only counts through
  // them, except on the step of its event, which is a real Tick.
  void Advance(uint32_t steps) {
    if (steps < toEvent_) {
      chip_.Skip(steps);
      toEvent_ -= steps;
      return;
    }
    chip_.Skip(steps - 1);
    chip_.Tick();
    levels_ = chip_.Output();
    toEvent_ = chip_.StepsToEvent();
  }

 private:
  ay8910::Chip& chip_;
  std::array<double, 3> levels_;
  uint32_t toEvent_;
};

std::array<double, 6> Levels(const Generator& ay0, const Generator& ay1) {
  const std::array<double, 3>& x0 = ay0.Levels();
  const std::array<double, 3>& x1 = ay1.Levels();
  return {x0[0], x0[1], x0[2], x1[0], x1[1], x1[2]};
}

}  // namespace

// The chips' levels change only at their events (a tone flip, a noise clock,
// an envelope move), which are tens to thousands of steps apart. Between
// events the chips only count, so they skip those steps in one go while the
// filters run step by step on the unchanged levels.
void Mixer::Sync(std::array<ay8910::Chip, 2>& chips, uint16_t filterLatch, bool mute) {
  if (State.PendingCycles < kCyclesPerTick) return;
  auto steps = uint64_t(State.PendingCycles / kCyclesPerTick);
  SamplePath path(State, filterLatch, mute, Samples, steps);
  Generator ay0(chips[0]), ay1(chips[1]);
  while (steps > 0) {
    // The steps up to the next event of either chip; the levels change at
    // the last of them at the earliest.
    const auto run = uint32_t(std::min<uint64_t>(steps, std::min(ay0.StepsToEvent(), ay1.StepsToEvent())));
    path.Hold(Levels(ay0, ay1), run - 1);
    ay0.Advance(run);
    ay1.Advance(run);
    path.Hold(Levels(ay0, ay1), 1);
    steps -= run;
  }
  path.Store(State);
  State.PendingCycles %= kCyclesPerTick;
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
