#include "board/sound.h"

#include <algorithm>
#include <cmath>

#include "board/board.h"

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

}  // namespace

double filterAlpha(int code) {
  double c = 0;
  if (code & 1) c += kCap0;
  if (code & 2) c += kCap1;
  if (c == 0) return 1.0;
  return kStepSeconds / (kStepSeconds + kFilterScale * kFilterOhms * c);
}

void sound::setRate(int samplesPerSecond) {
  if (samplesPerSecond <= 0) return;
  rate = samplesPerSecond;
  perSamp = kTicksPerSecond / rate;
  for (int code = 0; code < 4; code++) alpha[code] = filterAlpha(code);
  hpR = std::exp(-kHighPassOmega / rate);
}

void sound::sync(Board& b) {
  if (pending < kCyclesPerTick) return;
  // The filter latch and the mute line cannot change while the generators
  // catch up, so the coefficients are picked once; the running state lives
  // in locals so that the calls into the chips do not force it through
  // memory on every step.
  std::array<double, 6> a;
  for (int k = 0; k < 6; k++) a[k] = alpha[(b.Filter >> kFilterShift[k]) & 3];
  const bool mute = b.Mute;
  std::array<double, 6> l = lp;
  double s = sum, acc = tickAcc;
  int steps = n;
  int64_t left = pending;

  while (left >= kCyclesPerTick) {
    left -= kCyclesPerTick;
    b.AY[0].Tick();
    b.AY[1].Tick();
    const std::array<double, 3> x0 = b.AY[0].Output();
    const std::array<double, 3> x1 = b.AY[1].Output();

    // Each channel through its own RC low-pass.
    l[0] += (x0[0] - l[0]) * a[0];
    l[1] += (x0[1] - l[1]) * a[1];
    l[2] += (x0[2] - l[2]) * a[2];
    l[3] += (x1[0] - l[3]) * a[3];
    l[4] += (x1[1] - l[4]) * a[4];
    l[5] += (x1[2] - l[5]) * a[5];
    s += l[0] + l[1] + l[2] + l[3] + l[4] + l[5];
    steps++;

    acc += 1;
    if (acc < perSamp) continue;
    // The fraction carries over, so samples keep their exact average spacing.
    acc -= perSamp;
    const double mixed = s / steps * kMixGain;
    s = 0;
    steps = 0;
    const double y = hpR * hpY + mixed - hpX;
    hpX = mixed;
    hpY = y;
    // Muting silences the output only; the filters keep running.
    const double v = mute ? 0.0 : std::clamp(kOutGain * y, -1.0, 1.0);
    out.push_back(float(v));
    out.push_back(float(v));
  }

  lp = l;
  sum = s;
  tickAcc = acc;
  n = steps;
  pending = left;
}

}  // namespace board
