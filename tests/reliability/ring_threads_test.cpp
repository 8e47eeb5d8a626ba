// The audio ring with a real producer thread and a real consumer thread, as
// the game loop and the sound device use it, and a third thread watching the
// queue's length. Built on its own so that ThreadSanitizer can check it (the
// tsan preset); the other builds run it too.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "cabinet/audio_ring.h"

namespace cabinet {
namespace {

constexpr size_t kMax = 24000;          // 250 ms of stereo at 48000 Hz, as the cabinet makes it
constexpr int kTicks = 1200;            // frames of sound the game loop hands over
constexpr int kTickFrames = 800;        // stereo frames per tick
constexpr size_t kDeviceFrames = 3360;  // what the sound device asks for at a time

int16_t Pcm(const std::vector<uint8_t>& b, size_t i) { return static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8); }

TEST(RingThreads, ProducerConsumerAndWatcher) {
  AudioRing r(kMax);
  std::atomic<bool> done{false};
  std::atomic<size_t> mostQueued{0};

  // Game loop: tick after tick of frames numbered 1, 2, 3 ... (modulo 30000),
  // left positive and right negative, sometimes in a burst after a stall.
  std::thread producer([&] {
    std::vector<float> tick;
    tick.reserve(2 * kTickFrames);
    int n = 0;
    for (int t = 0; t < kTicks; t++) {
      tick.clear();
      for (int i = 0; i < kTickFrames; i++) {
        n = n % 29999 + 1;
        tick.push_back(static_cast<float>(n) / 30000.0f);
        tick.push_back(-static_cast<float>(n) / 30000.0f);
      }
      r.Write(tick);
      if (t % 50 != 0) std::this_thread::yield();
    }
    done = true;
  });

  // Sound device: pulls whole buffers and checks every frame it hears.
  std::atomic<int> torn{0}, heard{0};
  std::thread consumer([&] {
    std::vector<uint8_t> buf(4 * kDeviceFrames);
    while (!done || r.Queued() > 0) {
      if (r.Read(buf) != buf.size()) torn++;
      for (size_t i = 0; i < kDeviceFrames; i++) {
        const int left = Pcm(buf, 2 * i), right = Pcm(buf, 2 * i + 1);
        if (right != -left) torn++;
        if (left != 0) heard++;
      }
    }
  });

  // A watcher, as a debugging overlay or the headless summary would be.
  std::thread watcher([&] {
    while (!done) {
      const size_t q = r.Queued();
      size_t seen = mostQueued.load();
      while (q > seen && !mostQueued.compare_exchange_weak(seen, q)) {
      }
      std::this_thread::yield();
    }
  });

  producer.join();
  consumer.join();
  watcher.join();
  EXPECT_EQ(torn.load(), 0) << "a frame lost its pair or a read came up short";
  EXPECT_GT(heard.load(), 0);
  EXPECT_LE(mostQueued.load(), kMax);
  EXPECT_EQ(r.Queued(), 0u);
}

}  // namespace
}  // namespace cabinet
