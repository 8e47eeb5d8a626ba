#include "board/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "rig.h"

namespace board {
namespace {

using testing::Rig;

// All six channels at a fixed level: tone and noise off leave the amplitude
// on the output continuously.
void holdAll(Board& b, uint8_t level) {
  for (ay8910::Chip& ay : b.Sound.Ay) {
    ay.State.Reg[7] = 0xFF;
    ay.State.Reg[8] = ay.State.Reg[9] = ay.State.Reg[10] = level;
  }
}

TEST(Mixer, RateSetsSampleSpacingAndDcBlocker) {
  Rig r;
  Board& b = *r.b;
  b.Sound.Mixer.State.LowPass[2] = 0.25;
  b.Sound.Mixer.Samples = {0.5f, 0.5f};
  b.SetRate(48484);
  EXPECT_EQ(b.Sound.Mixer.State.Rate, 48484);
  EXPECT_DOUBLE_EQ(b.Sound.Mixer.State.StepsPerSample, 223721.5 / 48484);
  EXPECT_DOUBLE_EQ(b.Sound.Mixer.State.DcPole, std::exp(-62.83185307179586 / 48484));
  EXPECT_EQ(b.Sound.Mixer.State.LowPass[2], 0.25);  // nothing else changes
  EXPECT_EQ(b.Sound.Mixer.Samples.size(), 2u);
  b.SetRate(48000);
  EXPECT_DOUBLE_EQ(b.Sound.Mixer.State.StepsPerSample, 4.660864583333334);
  // A rate of zero or less would space samples infinitely far apart.
  b.SetRate(0);
  b.SetRate(-5);
  EXPECT_EQ(b.Sound.Mixer.State.Rate, 48000);
  EXPECT_DOUBLE_EQ(b.Sound.Mixer.State.StepsPerSample, 4.660864583333334);
}

TEST(Mixer, FilterCoefficients) {
  Rig r;
  const double want[] = {1, 0.07493428794243834, 0.2749256982709305, 0.06256893483353035};
  for (int code = 0; code < 4; code++) {
    EXPECT_DOUBLE_EQ(FilterAlpha(code), want[code]) << code;
    EXPECT_DOUBLE_EQ(r.b->Sound.Mixer.State.Alpha[code], want[code]) << code;
  }
}

// Whole generator steps only: leftover cycles wait for the next catch-up.
TEST(Mixer, SyncRunsWholeStepsOfEightCycles) {
  struct Case {
    int64_t pending;
    double steps;
    int64_t left;
  };
  const Case cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 1, 0}, {15, 1, 7}, {256, 32, 0}, {-3, 0, -3}};
  for (const Case& tc : cases) {
    Rig r;
    Board& b = *r.b;
    b.SetRate(1);  // one sample per 223721.5 steps: StepsTowardSample counts them
    b.Sound.Mixer.State.PendingCycles = tc.pending;
    b.Sound.Sync();
    EXPECT_EQ(b.Sound.Mixer.State.StepsTowardSample, tc.steps) << tc.pending;
    EXPECT_EQ(b.Sound.Mixer.State.SummedSteps, int(tc.steps)) << tc.pending;
    EXPECT_EQ(b.Sound.Mixer.State.PendingCycles, tc.left) << tc.pending;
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
    Board& b = *r->b;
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
  whole->b->Sound.Mixer.State.PendingCycles = kCycles;
  whole->b->Sound.Sync();
  int64_t done = 0;
  for (int64_t piece = 1; done < kCycles; piece = piece * 7 % 613 + 1) {
    const int64_t cycles = std::min(piece, kCycles - done);
    pieces->b->Sound.Mixer.State.PendingCycles += cycles;
    pieces->b->Sound.Sync();
    done += cycles;
  }
  const Mixer &a = whole->b->Sound.Mixer, &b = pieces->b->Sound.Mixer;
  ASSERT_GT(a.Samples.size(), 2000u);
  EXPECT_TRUE(a.Samples == b.Samples);
  EXPECT_EQ(a.State.LowPass, b.State.LowPass);
  EXPECT_EQ(a.State.Sum, b.State.Sum);
  EXPECT_EQ(a.State.StepsTowardSample, b.State.StepsTowardSample);
  EXPECT_EQ(a.State.DcOutput, b.State.DcOutput);
  EXPECT_EQ(whole->b->Sound.Ay[0].State.Lfsr, pieces->b->Sound.Ay[0].State.Lfsr);
  EXPECT_EQ(whole->b->Sound.Ay[1].State.EnvelopeStep, pieces->b->Sound.Ay[1].State.EnvelopeStep);
}

TEST(Mixer, UnfilteredChannelsFollowTheirLevelsEveryStep) {
  Rig r;
  Board& b = *r.b;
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
      Board& b = *r.b;
      holdAll(b, 15);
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

// One channel held at full level: the first sample is the mix gain, then the
// DC blocker lets it decay by R per sample.
TEST(Mixer, HeldLevelStartsAtMixGainAndDecays) {
  Rig r;
  Board& b = *r.b;
  b.SetRate(48484);
  b.Sound.Ay[1].State.Reg[10] = 15;  // AY 1 C, unfiltered
  b.Sound.Filter = 0;
  b.Sound.Mixer.State.PendingCycles = 8 * 1000;
  b.Sound.Sync();
  const std::vector<float> s = b.DrainSamples();
  ASSERT_GE(s.size(), 400u);
  const double R = std::exp(-62.83185307179586 / 48484);
  for (size_t i = 0; i < s.size() / 2; i++) {
    ASSERT_FLOAT_EQ(s[2 * i], float(0.45 * std::pow(R, double(i)))) << "sample " << i;
  }
}

// 27 steps gathered at 8 kHz, almost a sample's worth there, are more than
// ten samples' worth at 96 kHz: the next steps make a sample each, and every
// one of them comes out whole.
TEST(Mixer, ARaisedRateCatchesUpOnTheStepsAlreadyGathered) {
  Rig r;
  Board& b = *r.b;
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
  Rig r;
  Board& b = *r.b;
  b.Sound.Ay[0].State.Reg[8] = 15;
  b.Sound.Mute = true;
  b.Sound.Mixer.State.PendingCycles = 8 * 100;
  b.Sound.Sync();
  const std::vector<float> muted = b.DrainSamples();
  ASSERT_FALSE(muted.empty());
  for (float v : muted) ASSERT_EQ(v, 0.0f);

  // Unmuted, the output resumes where the DC blocker has got to meanwhile.
  const size_t gone = muted.size() / 2;
  b.Sound.Mute = false;
  b.Sound.Mixer.State.PendingCycles = 8 * 10;
  b.Sound.Sync();
  const std::vector<float> s = b.DrainSamples();
  ASSERT_FALSE(s.empty());
  const double R = std::exp(-62.83185307179586 / 48000);
  EXPECT_FLOAT_EQ(s[0], float(0.45 * std::pow(R, double(gone))));
}

// Six full-level square waves swing the mix far beyond the output range.
TEST(Mixer, PairsAreEqualAndClamped) {
  Rig r;
  Board& b = *r.b;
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
  Board& b = *r.b;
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
  Board& b = *r.b;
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
  Board& b = *r.b;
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
  Board& b = *r.b;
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
