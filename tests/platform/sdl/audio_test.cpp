#include "platform/sdl/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/environment.h"

namespace platform::sdl {
namespace {

using namespace std::chrono_literals;

// Counts the pulls and remembers the size asked for; fills only half of it,
// as a source running dry would.
struct Source : AudioSource {
  std::atomic<int> Reads{0};
  std::atomic<size_t> Asked{0};
  size_t Read(std::span<uint8_t> dest) override {
    Reads++;
    Asked = dest.size();
    size_t n = dest.size() / 8 * 4;
    std::fill(dest.begin(), dest.begin() + n, uint8_t{0x55});
    return n;
  }
};

bool WaitFor(const std::function<bool()>& cond) {
  for (int i = 0; i < 300; i++) {
    if (cond()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return cond();
}

// The sound device is SDL's dummy driver, which pulls like a real one and
// plays nothing.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { environment_.Set("SDL_AUDIODRIVER", "dummy"); }
  testsupport::Environment environment_;
};

TEST_F(AudioTest, PlayerPullsSixteenBitStereoInBuffersOfTheAskedSize) {
  Source src;
  {
    Audio audio;
    auto ctx = audio.OpenContext(48000);
    ASSERT_TRUE(ctx.has_value()) << ctx.error().Message;
    EXPECT_EQ((*ctx)->SampleRate(), 48000);
    auto made = (*ctx)->CreatePlayer(src);
    ASSERT_TRUE(made.has_value()) << made.error().Message;
    auto& p = static_cast<Player&>(**made);

    // Made paused: nothing is pulled.
    EXPECT_FALSE(p.IsPlaying());
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(src.Reads, 0);

    p.SetBufferSize(70ms);
    EXPECT_EQ(p.BufferFrames(), 3360);
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return src.Reads > 0; }));
    EXPECT_EQ(src.Asked, 3360u * 4);  // 4 bytes a frame: two 16-bit channels

    // Pausing stops the pulls (one may be under way).
    p.Pause();
    EXPECT_FALSE(p.IsPlaying());
    std::this_thread::sleep_for(50ms);
    int paused = src.Reads;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(src.Reads, paused);

    // A new buffer size while playing keeps it playing at the new size.
    p.Play();
    p.SetBufferSize(20ms);
    EXPECT_EQ(p.BufferFrames(), 960);
    EXPECT_TRUE(WaitFor([&] { return src.Asked == 960u * 4; }));
    p.SetBufferSize(250ms);  // the longest the cabinet asks for
    EXPECT_EQ(p.BufferFrames(), 12000);
    EXPECT_TRUE(WaitFor([&] { return src.Asked == 12000u * 4; }));

    // After Close the source is never read again and may go.
    p.Close();
    EXPECT_FALSE(p.IsPlaying());
    int closed = src.Reads;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(src.Reads, closed);
    p.Play();  // a closed player stays closed
    EXPECT_FALSE(p.IsPlaying());
  }
}

TEST_F(AudioTest, ABadRateIsAnError) {
  Audio audio;
  auto ctx = audio.OpenContext(0);
  ASSERT_FALSE(ctx.has_value());
  EXPECT_FALSE(ctx.error().Message.empty());
}

}  // namespace
}  // namespace platform::sdl
