#include "cabinet/audio_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "board/mixer.h"

namespace cabinet {
namespace {

int16_t PcmAt(const std::vector<uint8_t>& bytes, size_t i) {
  return static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

struct ReadCase {
  const char* Name;
  std::vector<float> Queued;
  size_t Request;             // bytes asked for
  size_t Want;                // bytes Read reports
  std::vector<uint8_t> Head;  // the first bytes of the buffer afterwards
  size_t QueuedAfter;
};

TEST(AudioRing, ReadFillsWholeFramesAndPlaysSilenceWhenDry) {
  const ReadCase cases[] = {
      {"empty ring gives silence", {}, 1024, 1024, {0, 0, 0, 0}, 0},
      {"full scale", {1.0f, -1.0f}, 4, 4, {0x30, 0x75, 0xD0, 0x8A}, 0},
      {"half scale", {0.5f, -0.5f}, 4, 4, {0x98, 0x3A, 0x68, 0xC5}, 0},
      // 29999.7 and -0.6 truncate toward zero.
      {"truncation toward zero", {0.99999f, -0.00002f}, 4, 4, {0x2F, 0x75, 0x00, 0x00}, 0},
      {"unpaired value stays queued", {0.5f, 0.5f, 1.0f}, 8, 8, {0x98, 0x3A, 0x98, 0x3A, 0, 0, 0, 0}, 1},
      {"partial frame is not written", {1.0f, 1.0f}, 7, 4, {0x30, 0x75, 0x30, 0x75, 0xEE, 0xEE, 0xEE}, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    AudioRing r(1600);
    r.Write(c.Queued);
    std::vector<uint8_t> dest(c.Request, 0xEE);
    EXPECT_EQ(r.Read(dest), c.Want);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + c.Head.size()), c.Head);
    EXPECT_EQ(r.Queued(), c.QueuedAfter);
  }
}

// The volume applies as the player reads, to values queued before the change
// too: exact at 1, silence at 0 whatever the value (a NaN, an overload).
TEST(AudioRing, VolumeScalesWhatIsRead) {
  struct Case {
    const char* Name;
    float Gain;
    std::vector<float> Queued;
    std::vector<int16_t> Want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"full", 1, {0.99999f, -0.00002f, 1.2f, -1.0f}, {29999, 0, 32767, -30000}},
      {"half", 0.5f, {0.5f, -0.5f, 1.0f, 0.33333f}, {7500, -7500, 15000, 4999}},
      {"silence", 0, {1.0f, -1.0f, nan, 4.0f}, {0, 0, 0, 0}},
      {"above 1 is held at 1", 3, {0.5f, -0.5f}, {15000, -15000}},
      {"below 0 is silence", -1, {0.5f, -0.5f}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AudioRing r(1600);
    r.Write(c.Queued);
    r.SetVolume(c.Gain);
    std::vector<uint8_t> dest(2 * c.Want.size());
    ASSERT_EQ(r.Read(dest), dest.size());
    for (size_t i = 0; i < c.Want.size(); i++) EXPECT_EQ(PcmAt(dest, i), c.Want[i]) << i;
  }
}

// The limit moves within the room the ring was made with, and a lower one
// drops the oldest whole frames at once.
TEST(AudioRing, SetLimitStaysWithinTheRoomAndDropsAtOnce) {
  AudioRing r(8, 16);
  EXPECT_EQ(r.Limit(), 8u);
  r.SetLimit(100);
  EXPECT_EQ(r.Limit(), 16u);
  std::vector<float> values(16);
  for (size_t i = 0; i < values.size(); i++) values[i] = static_cast<float>(i) / 100;
  r.Write(values);
  EXPECT_EQ(r.Queued(), 16u);
  r.SetLimit(5);
  EXPECT_EQ(r.Queued(), 6u) << "frames are dropped whole";
  std::vector<uint8_t> dest(4);
  r.Read(dest);
  EXPECT_EQ(PcmAt(dest, 0), board::ToPcm(0.10f)) << "the oldest went";
  r.Write(values);
  EXPECT_LE(r.Queued(), 6u);
}

TEST(AudioRing, ReadOf1023BytesWrites1020AndLeavesTheRest) {
  AudioRing r(1600);
  std::vector<float> loud(600, 1.0f);
  r.Write(loud);
  std::vector<uint8_t> dest(1023, 0xEE);
  EXPECT_EQ(r.Read(dest), 1020u);
  for (size_t i = 0; i < 510; i++) ASSERT_EQ(PcmAt(dest, i), 30000) << i;
  EXPECT_EQ(dest[1020], 0xEE);
  EXPECT_EQ(dest[1021], 0xEE);
  EXPECT_EQ(dest[1022], 0xEE);
  EXPECT_EQ(r.Queued(), 600u - 510u);
}

// Values numbered 1, 2, 3 ... so that what was dropped shows in what is read.
std::vector<float> Numbered(size_t from, size_t n) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; i++) v[i] = static_cast<float>(from + i) / 30000.0f;
  return v;
}

std::vector<int> Drain(AudioRing& r) {
  std::vector<uint8_t> bytes(((r.Queued() + 1) / 2) * 4);
  r.Read(bytes);
  std::vector<int> out;
  for (size_t i = 0; i < bytes.size() / 2; i++) out.push_back(PcmAt(bytes, i));
  return out;
}

TEST(AudioRing, WriteDropsTheOldestWholeFramesOverTheLimit) {
  struct Case {
    const char* Name;
    size_t Max;
    std::vector<size_t> Writes;  // lengths of successive writes of numbered values
    size_t Queued;               // values kept
    int First;                   // the number of the oldest value kept
  };
  const Case cases[] = {
      {"1601 into 1600: excess 1 rounds down, nothing dropped", 1600, {1601}, 1601, 1},
      {"1602 into 1600: the oldest two go", 1600, {1602}, 1600, 3},
      {"at the limit exactly", 1600, {800, 800}, 1600, 1},
      {"drop reaches into the old values only", 1600, {1600, 800}, 1600, 801},
      {"one write larger than the whole ring", 4, {11}, 5, 7},
      {"odd excess then a frame more", 4, {5, 2}, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AudioRing r(c.Max);
    size_t next = 1;
    for (size_t n : c.Writes) {
      r.Write(Numbered(next, n));
      next += n;
    }
    ASSERT_EQ(r.Queued(), c.Queued);
    const std::vector<int> got = Drain(r);
    // The kept values are the newest ones, in order.
    for (size_t i = 0; i < c.Queued / 2 * 2; i++) {
      ASSERT_NEAR(got[i], c.First + static_cast<int>(i), 1) << i;
    }
  }
}

// The circular storage wraps many times under writes and reads of every
// size; a plain queue with the same rules must agree value for value.
TEST(AudioRing, AgreesWithAPlainQueueAcrossWrapArounds) {
  const size_t max = 50;
  AudioRing r(max);
  std::deque<int> model;
  std::mt19937 rng(7);
  int next = 0;
  std::vector<float> chunk;
  for (int step = 0; step < 5000; step++) {
    if (rng() % 2 == 0) {
      chunk.clear();
      for (size_t n = rng() % 70; n > 0; n--) {
        const int id = next++ % 20000 + 1;
        chunk.push_back(static_cast<float>(id) / 30000.0f);
        model.push_back(id);
      }
      r.Write(chunk);
      if (model.size() > max) {
        const size_t drop = (model.size() - max) & ~size_t{1};
        model.erase(model.begin(), model.begin() + static_cast<ptrdiff_t>(drop));
      }
    } else {
      std::vector<uint8_t> dest(rng() % 90);
      ASSERT_EQ(r.Read(dest), dest.size() / 4 * 4);
      for (size_t i = 0; i < dest.size() / 4 * 2; i += 2) {
        int left = 0, right = 0;
        if (model.size() >= 2) {
          left = model[0];
          right = model[1];
          model.erase(model.begin(), model.begin() + 2);
        }
        ASSERT_NEAR(PcmAt(dest, i), left, 1) << "step " << step;
        ASSERT_NEAR(PcmAt(dest, i + 1), right, 1) << "step " << step;
      }
    }
    ASSERT_EQ(r.Queued(), model.size());
  }
}

// The game-loop thread writes frames while the audio thread reads: every frame
// the reader gets is whole (left and right from the same write) and frames
// arrive oldest first, with drops and silence but never a reordering; the
// newest frame is never dropped.
TEST(AudioRing, ProducerAndConsumerThreadsAtOnce) {
  AudioRing r(2000);
  constexpr int kFrames = 16000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    std::vector<float> chunk;
    for (int k = 2; k < kFrames; k += 100) {
      chunk.clear();
      for (int j = k; j < k + 100 && j < kFrames; j++) {
        const float v = static_cast<float>(j) / 32768.0f;
        chunk.push_back(v);
        chunk.push_back(-v);
      }
      r.Write(chunk);
      std::this_thread::yield();
    }
    done = true;
  });
  int last = 0;
  int heard = 0;
  std::vector<uint8_t> dest(4 * 137);
  while (!done || r.Queued() > 0) {
    ASSERT_EQ(r.Read(dest), dest.size());
    for (size_t i = 0; i < dest.size() / 2; i += 2) {
      const int left = PcmAt(dest, i), right = PcmAt(dest, i + 1);
      ASSERT_EQ(right, -left);
      if (left == 0) continue;  // silence: the queue ran dry
      ASSERT_GE(left, last);
      last = left;
      heard++;
    }
  }
  producer.join();
  EXPECT_GT(heard, 0);
  EXPECT_EQ(last, static_cast<int>((kFrames - 1) / 32768.0f * 30000.0f));
}

}  // namespace
}  // namespace cabinet
