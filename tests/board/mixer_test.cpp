#include "board/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "board/board.h"
#include "rig.h"

namespace board {
namespace {

using testing::Rig;

// All six channels at a fixed level: tone and noise off leave the amplitude
// on the output continuously.
void HoldAll(Board& b, uint8_t level) {
  for (ay8910::Chip& ay : b.Sound.Ay) {
    ay.State.Reg[7] = 0xFF;
    ay.State.Reg[8] = ay.State.Reg[9] = ay.State.Reg[10] = level;
  }
}

// One second of board time, in sound CPU cycles.
constexpr int64_t kCyclesPerSecond = static_cast<int64_t>(kTicksPerSecond * kCyclesPerTick);

// AY 0 channel A playing a tone of the given period at full level, the other
// channels silent.
void PlayTone(Board& b, int period) {
  ay8910::Chip& ay = b.Sound.Ay[0];
  ay.WriteRegister(7, 0xFE);
  ay.WriteRegister(0, static_cast<uint8_t>(period & 0xFF));
  ay.WriteRegister(1, static_cast<uint8_t>(period >> 8));
  ay.WriteRegister(8, 15);
}

// The left channel of interleaved samples from sample `from` to `to`.
std::vector<float> Left(const std::vector<float>& samples, size_t from, size_t to) {
  std::vector<float> left;
  for (size_t i = from; i < to && 2 * i < samples.size(); i++) left.push_back(samples[2 * i]);
  return left;
}

double Rms(const std::vector<float>& wave) {
  double sum = 0;
  for (float v : wave) sum += double(v) * v;
  return std::sqrt(sum / double(wave.size()));
}

// The output rate spaces the samples, whatever it is, and leaves the tone
// where it was: one second of board time gives a second of samples at that
// rate, and tone period 254 sounds at 223721.5 / (2 * 254) = 440.4 Hz, as
// the sound chip's clock divided by 16 and by the period. A rate of zero or
// less would space samples infinitely far apart, and is ignored.
TEST(Mixer, AToneKeepsItsPitchAtEveryRate) {
  struct Case {
    const char* Name;
    std::vector<int> Rates;  // set in turn
    int Want;                // samples in one second
  };
  const Case cases[] = {
      {"44.1 kHz", {44100}, 44100},
      {"48 kHz", {48000}, 48000},
      {"zero and negative rates are ignored", {44100, 0, -5}, 44100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig r;
    Board& b = *r.Board;
    for (int rate : c.Rates) b.SetRate(rate);
    PlayTone(b, 254);
    b.Sound.Mixer.State.PendingCycles = kCyclesPerSecond;
    b.Sound.Sync();
    const std::vector<float> s = b.DrainSamples();
    EXPECT_NEAR(double(s.size() / 2), c.Want, 1);
    // Sign changes after the DC blocker has settled: two a cycle.
    const std::vector<float> wave = Left(s, c.Want / 10, c.Want);
    int crossings = 0;
    for (size_t i = 1; i < wave.size(); i++) crossings += (wave[i] < 0) != (wave[i - 1] < 0);
    EXPECT_NEAR(crossings / 2.0 / 0.9, 440.4, 1.5);
  }
}

// Each filter code is an RC low-pass on its channel: code 0 passes a tone
// whole, and the more capacitance it switches in the more it takes of a
// high one (0.047 uF, code 2, least; 0.22 uF, code 1, more; both, code 3,
// most), while a low tone passes them all nearly whole.
TEST(Mixer, FilterCodesTakeMoreOfAHighToneTheMoreCapacitanceTheySwitchIn) {
  auto level = [](int period, int code) {
    Rig r;
    Board& b = *r.Board;
    PlayTone(b, period);
    b.Sound.Filter = uint16_t(code << 6);  // AY 0 A
    b.Sound.Mixer.State.PendingCycles = kCyclesPerSecond / 4;
    b.Sound.Sync();
    const std::vector<float> s = b.DrainSamples();
    return Rms(Left(s, kDefaultRate / 20, kDefaultRate / 4));
  };
  // 6991 Hz and 220 Hz.
  const double high[] = {level(16, 0), level(16, 1), level(16, 2), level(16, 3)};
  EXPECT_GT(high[0], high[2]);
  EXPECT_GT(high[2], high[1]);
  EXPECT_GT(high[1], high[3]);
  EXPECT_LT(high[3], 0.6 * high[0]);
  const double low = level(508, 0);
  for (int code = 1; code < 4; code++) EXPECT_GT(level(508, code), 0.9 * low) << "code " << code;
}

// Whole generator steps only: leftover cycles wait for the next catch-up.
TEST(Mixer, SyncRunsWholeStepsOfEightCycles) {
  struct Case {
    int64_t Pending;
    double Steps;
    int64_t Left;
  };
  const Case cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 1, 0}, {15, 1, 7}, {256, 32, 0}, {-3, 0, -3}};
  for (const Case& tc : cases) {
    Rig r;
    Board& b = *r.Board;
    b.SetRate(1);  // one sample per 223721.5 steps: StepsTowardSample counts them
    b.Sound.Mixer.State.PendingCycles = tc.Pending;
    b.Sound.Sync();
    EXPECT_EQ(b.Sound.Mixer.State.StepsTowardSample, tc.Steps) << tc.Pending;
    EXPECT_EQ(b.Sound.Mixer.State.SummedSteps, int(tc.Steps)) << tc.Pending;
    EXPECT_EQ(b.Sound.Mixer.State.PendingCycles, tc.Left) << tc.Pending;
  }
}

// Where the catch-ups fall changes nothing: the bus may leave steps pending
// across an address strobe, and the batches end wherever the CPU's runs
// end. Tones, noise and an envelope through every kind of filter, run in one
// catch-up and in uneven pieces, give the same samples and the same state,
// bit for bit.
TEST(Mixer, CatchingUpInPiecesGivesTheSameSamples) {
  auto build = [] {
    auto r = std::make_unique<Rig>();
    Board& b = *r->Board;
    const std::pair<int, uint8_t> ay0[] = {{0, 0x35}, {1, 0},    {2, 0x0D}, {3, 1},     {4, 3},   {6, 7},
                                           {7, 0x30}, {8, 0x0F}, {9, 0x10}, {10, 0x0A}, {11, 40}, {13, 0x0E}};
    const std::pair<int, uint8_t> ay1[] = {{0, 2},    {6, 1},     {7, 0x06}, {8, 0x0C},
                                           {9, 0x09}, {10, 0x10}, {11, 3},   {13, 0x08}};
    for (auto [reg, value] : ay0) b.Sound.Ay[0].WriteRegister(uint8_t(reg), value);
    for (auto [reg, value] : ay1) b.Sound.Ay[1].WriteRegister(uint8_t(reg), value);
    b.Sound.Filter = 0b11'10'01'00'11'01;
    b.SetRate(48484);
    return r;
  };
  auto whole = build();
  auto pieces = build();
  constexpr int64_t kCycles = 200000;
  whole->Board->Sound.Mixer.State.PendingCycles = kCycles;
  whole->Board->Sound.Sync();
  int64_t done = 0;
  for (int64_t piece = 1; done < kCycles; piece = piece * 7 % 613 + 1) {
    const int64_t cycles = std::min(piece, kCycles - done);
    pieces->Board->Sound.Mixer.State.PendingCycles += cycles;
    pieces->Board->Sound.Sync();
    done += cycles;
  }
  const Mixer &a = whole->Board->Sound.Mixer, &b = pieces->Board->Sound.Mixer;
  ASSERT_GT(a.Samples.size(), 2000u);
  EXPECT_TRUE(a.Samples == b.Samples);
  EXPECT_EQ(a.State.LowPass, b.State.LowPass);
  EXPECT_EQ(a.State.Sum, b.State.Sum);
  EXPECT_EQ(a.State.StepsTowardSample, b.State.StepsTowardSample);
  EXPECT_EQ(a.State.DcOutput, b.State.DcOutput);
  EXPECT_EQ(whole->Board->Sound.Ay[0].State.Lfsr, pieces->Board->Sound.Ay[0].State.Lfsr);
  EXPECT_EQ(whole->Board->Sound.Ay[1].State.EnvelopeStep, pieces->Board->Sound.Ay[1].State.EnvelopeStep);
}

TEST(Mixer, UnfilteredChannelsFollowTheirLevelsEveryStep) {
  Rig r;
  Board& b = *r.Board;
  ay8910::Chip& ay = b.Sound.Ay[0];
  ay.State.Reg[7] = 0xF8;  // tones on A, B, C
  ay.State.Reg[0] = 1;     // A toggles every step
  ay.State.Reg[2] = 3;     // B every third
  ay.State.Reg[4] = 2;     // C every second
  ay.State.Reg[8] = 15;
  ay.State.Reg[9] = 12;
  ay.State.Reg[10] = 7;
  for (int step = 0; step < 12; step++) {
    b.Sound.Mixer.State.PendingCycles = 8;
    b.Sound.Sync();
    const std::array<double, 3> x = ay.Output();
    for (int k = 0; k < 3; k++) EXPECT_EQ(b.Sound.Mixer.State.LowPass[k], x[k]) << "step " << step << " channel " << k;
  }
}

// Each channel's code sits in its own two bits of the latch: AY 0 A, B, C at
// bits 6, 8, 10; AY 1 A, B, C at bits 0, 2, 4.
TEST(Mixer, FilterLatchBitsPickEachChannelsFilter) {
  const int shift[6] = {6, 8, 10, 0, 2, 4};
  for (int k = 0; k < 6; k++) {
    for (int code = 1; code < 4; code++) {
      Rig r;
      Board& b = *r.Board;
      HoldAll(b, 15);
      b.Sound.Filter = uint16_t(code << shift[k]);
      b.Sound.Mixer.State.PendingCycles = 16;
      b.Sound.Sync();
      const double a = b.Sound.Mixer.State.Alpha[code];
      for (int j = 0; j < 6; j++) {
        // A held level 1.0 from rest: after two steps a filtered channel
        // stands at 1 - (1 - alpha)^2, an unfiltered one at 1.
        const double want = j == k ? 1 - (1 - a) * (1 - a) : 1.0;
        EXPECT_DOUBLE_EQ(b.Sound.Mixer.State.LowPass[j], want) << "channel " << k << " code " << code << " lp " << j;
      }
    }
  }
}

// A level held still is a step that the 10 Hz DC blocker takes away: at any
// rate the output falls to 1/e of its first value in 1 / (2 pi 10 Hz), about
// 15.9 ms, and is all but gone in a tenth of a second.
TEST(Mixer, AHeldLevelFadesAsATenHertzDcBlockerLetsIt) {
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    Rig r;
    Board& b = *r.Board;
    b.SetRate(rate);
    b.Sound.Ay[1].WriteRegister(7, 0xFF);
    b.Sound.Ay[1].WriteRegister(10, 15);  // AY 1 C, unfiltered
    b.Sound.Mixer.State.PendingCycles = kCyclesPerSecond / 4;
    b.Sound.Sync();
    const std::vector<float> wave = Left(b.DrainSamples(), 0, size_t(rate) / 5);
    ASSERT_EQ(wave.size(), size_t(rate) / 5);
    const double first = wave[0];
    EXPECT_GT(first, 0.1);
    EXPECT_LE(first, 1.0);
    EXPECT_NEAR(wave[size_t(std::lround(rate / (2 * std::numbers::pi * 10)))] / first, std::exp(-1.0), 0.01);
    EXPECT_LT(wave[size_t(rate) / 10] / first, 0.003);
    for (size_t i = 1; i < wave.size(); i++) ASSERT_LT(wave[i], wave[i - 1]) << "sample " << i;
  }
}

// 27 steps gathered at 8 kHz, almost a sample's worth there, are more than
// ten samples' worth at 96 kHz: the next steps make a sample each, and every
// one of them comes out whole.
TEST(Mixer, ARaisedRateCatchesUpOnTheStepsAlreadyGathered) {
  Rig r;
  Board& b = *r.Board;
  b.Sound.Ay[1].State.Reg[10] = 15;  // AY 1 C, unfiltered
  b.Sound.Filter = 0;
  b.SetRate(8000);
  b.Sound.Mixer.State.PendingCycles = 8 * 27;
  b.Sound.Sync();
  ASSERT_TRUE(b.Sound.Mixer.Samples.empty());
  ASSERT_EQ(b.Sound.Mixer.State.SummedSteps, 27);
  b.SetRate(96000);
  b.Sound.Mixer.State.PendingCycles = 8 * 10;
  b.Sound.Sync();
  const std::vector<float> s = b.DrainSamples();
  ASSERT_EQ(s.size(), 2u * 10);
  for (size_t i = 0; i < s.size(); i++) EXPECT_GT(s[i], 0.3f) << "value " << i;
}

TEST(Mixer, MuteGivesExactZerosAndTheFiltersRunOn) {
  auto build = [] {
    auto r = std::make_unique<Rig>();
    r->Board->Sound.Ay[0].State.Reg[8] = 15;
    return r;
  };
  auto muted = build();
  auto heard = build();
  Board& b = *muted->Board;
  b.Sound.Mute = true;
  b.Sound.Mixer.State.PendingCycles = 8 * 100;
  b.Sound.Sync();
  const std::vector<float> silence = b.DrainSamples();
  ASSERT_FALSE(silence.empty());
  for (float v : silence) ASSERT_EQ(v, 0.0f);

  // Unmuted, the output resumes where a run never muted stands then: the
  // filters and the DC blocker ran on meanwhile.
  b.Sound.Mute = false;
  b.Sound.Mixer.State.PendingCycles = 8 * 10;
  b.Sound.Sync();
  const std::vector<float> s = b.DrainSamples();
  heard->Board->Sound.Mixer.State.PendingCycles = 8 * 110;
  heard->Board->Sound.Sync();
  const std::vector<float> all = heard->Board->DrainSamples();
  ASSERT_FALSE(s.empty());
  ASSERT_EQ(all.size(), silence.size() + s.size());
  EXPECT_TRUE(std::equal(s.begin(), s.end(), all.begin() + std::ptrdiff_t(silence.size())));
}

// Six full-level square waves swing the mix far beyond the output range.
TEST(Mixer, PairsAreEqualAndClamped) {
  Rig r;
  Board& b = *r.Board;
  for (ay8910::Chip& ay : b.Sound.Ay) {
    ay.State.Reg[7] = 0xF8;
    for (int c = 0; c < 3; c++) {
      ay.State.Reg[2 * c] = uint8_t(90 + 7 * c);
      ay.State.Reg[8 + c] = 15;
    }
  }
  b.Sound.Mixer.State.PendingCycles = 8 * 20000;
  b.Sound.Sync();
  const std::vector<float> s = b.DrainSamples();
  ASSERT_EQ(s.size() % 2, 0u);
  bool hitTop = false, hitBottom = false;
  for (size_t i = 0; i < s.size(); i += 2) {
    ASSERT_EQ(s[i], s[i + 1]) << i;
    ASSERT_LE(s[i], 1.0f);
    ASSERT_GE(s[i], -1.0f);
    hitTop |= s[i] == 1.0f;
    hitBottom |= s[i] == -1.0f;
  }
  EXPECT_TRUE(hitTop && hitBottom) << "the test signal should reach both limits";
}

TEST(Mixer, DrainHandsOverEverythingOnce) {
  Rig r;
  Board& b = *r.Board;
  b.Sound.Mixer.State.PendingCycles = 8 * 47 + 5;  // ten samples at 48000 and some
  const std::vector<float> first = b.DrainSamples();
  EXPECT_EQ(first.size(), 20u);
  EXPECT_EQ(b.Sound.Mixer.State.PendingCycles, 5);
  EXPECT_TRUE(b.DrainSamples().empty());

  // The appending form adds to what the caller already has.
  b.Sound.Mixer.State.PendingCycles = 8 * 47;
  std::vector<float> mine = {9.0f};
  b.DrainSamples(mine);
  EXPECT_EQ(mine.size(), 21u);
  EXPECT_EQ(mine[0], 9.0f);
}

TEST(Mixer, DrainKeepsModestStorageAndReleasesLargeStorage) {
  Rig r;
  Board& b = *r.Board;
  b.RunFrame();
  b.DrainSamples();
  const size_t kept = b.Sound.Mixer.Samples.capacity();
  EXPECT_GE(kept, 1600u) << "a frame's worth of room stays for the next frame";
  b.RunFrame();
  b.DrainSamples();
  EXPECT_EQ(b.Sound.Mixer.Samples.capacity(), kept);

  for (int i = 0; i < 45; i++) b.RunFrame();  // about 72000 sample slots
  EXPECT_GT(b.DrainSamples().size(), 65536u);
  EXPECT_LE(b.Sound.Mixer.Samples.capacity(), 65536u);
}

// At 48484 samples per second of board time a frame yields one sixtieth of a
// second of 48000 Hz output.
TEST(Mixer, AboutEightHundredSamplesPerFrame) {
  Rig r;
  Board& b = *r.Board;
  b.SetRate(48484);
  size_t total = 0;
  for (int f = 0; f < 60; f++) {
    b.RunFrame();
    const size_t got = b.DrainSamples().size();
    ASSERT_EQ(got % 2, 0u);
    EXPECT_NEAR(double(got / 2), 800, 1) << "frame " << f;
    total += got / 2;
  }
  EXPECT_NEAR(double(total), 60 * 0.0165 * 48484, 1.5);
}

TEST(Mixer, ResetKeepsUndrainedSamplesAndFilterState) {
  Rig r;
  Board& b = *r.Board;
  b.Sound.Ay[0].State.Reg[8] = 15;
  b.RunFrame();
  const size_t before = b.Sound.Mixer.Samples.size();
  ASSERT_GT(before, 1000u);
  const double hpY = b.Sound.Mixer.State.DcOutput;
  const double lp0 = b.Sound.Mixer.State.LowPass[0];
  b.Reset();
  EXPECT_EQ(b.Sound.Mixer.Samples.size(), before);
  EXPECT_EQ(b.Sound.Mixer.State.DcOutput, hpY);
  EXPECT_EQ(b.Sound.Mixer.State.LowPass[0], lp0);
  EXPECT_GE(b.DrainSamples().size(), before);
}

}  // namespace
}  // namespace board
