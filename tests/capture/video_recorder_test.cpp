// Video recordings written and decoded back, as a player would open them.

#include "capture/video_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

#include "capture/names.h"
#include "decoded.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace capture {
namespace {

using testing::Decode;
using testing::Decoded;
using testsupport::TempDir;

constexpr int kSamplesPerTick = 800;  // stereo frames at 48 kHz, 60 ticks a second

// A picture that changes every tick: colour bars that scroll, with a square
// that moves, in the landscape view's size.
video::Image PictureOfTick(int tick, int w = 384, int h = 216) {
  static const video::Color kBars[] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  video::Image image(w, h);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) image.Set(x, y, kBars[((x + tick) / 24) % 8]);
  }
  for (int y = 0; y < 24; y++) {
    for (int x = 0; x < 24; x++) image.Set((tick * 2 + x) % w, (tick + y) % h, {200, 40, 40});
  }
  return image;
}

// A tick's sound: a 440 Hz tone on the left and 660 Hz on the right.
std::vector<int16_t> SoundOfTick(int tick) {
  std::vector<int16_t> samples(2 * kSamplesPerTick);
  for (int i = 0; i < kSamplesPerTick; i++) {
    const double t = (tick * kSamplesPerTick + i) / 48000.0;
    samples[2 * i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * t));
    samples[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 660 * t));
  }
  return samples;
}

VideoOptions Options(const std::string& path) { return VideoOptions{.Path = path, .Width = 384, .Height = 216}; }

// Pushes one tick, at most half a queue ahead of the encoder, as a game at 60
// ticks a second on a busy machine would be; false once the recording stopped.
bool PushPaced(VideoRecorder& recorder, int tick, const video::Image& picture) {
  if (!recorder.Push(picture, SoundOfTick(tick))) return false;
  while (recorder.Ticks() < tick - 60 && !recorder.Problem()) std::this_thread::yield();
  return true;
}

TEST(VideoRecorder, FiveSecondsDecodeBackFrameForFrameWithTheirSound) {
  TempDir tmp;
  auto recorder = VideoRecorder::Start(Options(tmp.Path("run.mp4")));
  ASSERT_TRUE(recorder.has_value()) << recorder.error().Message;
  for (int tick = 0; tick < 300; tick++) {
    ASSERT_TRUE(PushPaced(**recorder, tick, PictureOfTick(tick))) << tick;
  }
  ASSERT_TRUE((*recorder)->Finish());
  EXPECT_EQ((*recorder)->Ticks(), 300);

  const Decoded d = Decode(tmp.Path("run.mp4"), [](int i) { return i % 50 == 0; });
  ASSERT_EQ(d.Error, "");
  EXPECT_EQ(d.VideoCodec, "h264");
  EXPECT_EQ(d.PixelFormat, "yuv420p");
  EXPECT_EQ(d.AudioCodec, "aac");
  EXPECT_EQ(d.Frames.size(), 300u);
  EXPECT_DOUBLE_EQ(d.FrameRate, 60.0);
  for (size_t i = 0; i < d.Times.size(); i++) ASSERT_NEAR(d.Times[i], i / 60.0, 1e-6) << "frame " << i;
  EXPECT_EQ(d.Width, 1152);
  EXPECT_EQ(d.Height, 648);
  EXPECT_EQ(d.SampleRate, 48000);
  EXPECT_EQ(d.Channels, 2);
  // 5.0 s of sound, with the AAC encoder's frame of priming before it and
  // the last frame filled up after it.
  EXPECT_GE(d.SampleFrames, 300 * kSamplesPerTick + 1024);
  EXPECT_LT(d.SampleFrames, 300 * kSamplesPerTick + 2048);
  for (int tick : {0, 150, 250}) {
    ASSERT_EQ(d.Frames[tick].W, 1152) << tick;
    EXPECT_GE(testing::Psnr(PictureOfTick(tick), d.Frames[tick], 3), 30.0) << tick;
  }
}

// The view changes while recording: the recording keeps its size, and a
// picture of another shape goes in the middle of it, whole, on black.
TEST(VideoRecorder, APictureOfAnotherSizeIsCentredWholeOnBlack) {
  TempDir tmp;
  auto recorder = VideoRecorder::Start(Options(tmp.Path("view.mp4")));
  ASSERT_TRUE(recorder.has_value()) << recorder.error().Message;
  ASSERT_TRUE((*recorder)->Push(PictureOfTick(0), SoundOfTick(0)));
  // The portrait picture: white with a red top and bottom row, which must
  // stay in the picture though it is taller than the recording.
  video::Image portrait(224, 256);
  for (int y = 0; y < 256; y++) {
    for (int x = 0; x < 224; x++)
      portrait.Set(x, y, y < 8 || y >= 248 ? video::Color{255, 0, 0} : video::Color{255, 255, 255});
  }
  ASSERT_TRUE((*recorder)->Push(portrait, SoundOfTick(1)));
  ASSERT_TRUE((*recorder)->Finish());

  const Decoded d = Decode(tmp.Path("view.mp4"));
  ASSERT_EQ(d.Error, "");
  ASSERT_EQ(d.Frames.size(), 2u);
  const video::Image& frame = d.Frames[1];
  // Shrunk by 216/256 to 189 by 216, from x 97 to 286 of 384.
  EXPECT_LT(frame.Get(60 * 3, 100 * 3).R, 30) << "black beside the narrower picture";
  EXPECT_GT(frame.Get(192 * 3, 100 * 3).G, 225) << "the picture in the middle";
  EXPECT_LT(frame.Get(320 * 3, 100 * 3).R, 30);
  EXPECT_GT(frame.Get(192 * 3, 1 * 3).R, 200) << "the top row kept";
  EXPECT_LT(frame.Get(192 * 3, 1 * 3).G, 60);
  EXPECT_GT(frame.Get(192 * 3, 214 * 3).R, 200) << "the bottom row kept";
  EXPECT_LT(frame.Get(192 * 3, 214 * 3).G, 60);
}

TEST(VideoRecorder, AnEncoderThatFallsBehindEndsTheRecordingWithAPlayableFile) {
  TempDir tmp;
  VideoOptions options = Options(tmp.Path("behind.mp4"));
  options.QueueTicks = 1;
  auto recorder = VideoRecorder::Start(options);
  ASSERT_TRUE(recorder.has_value()) << recorder.error().Message;
  const video::Image picture = PictureOfTick(3);
  const std::vector<int16_t> sound = SoundOfTick(3);
  int pushed = 0;
  while (pushed < 10000 && (*recorder)->Push(picture, sound)) pushed++;
  ASSERT_LT(pushed, 10000) << "a queue of one tick never filled";
  EXPECT_FALSE((*recorder)->Push(picture, sound)) << "stopped stays stopped";
  const auto problem = (*recorder)->Problem();
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->Message.find("fell behind"), std::string::npos) << problem->Message;
  EXPECT_FALSE((*recorder)->Finish());

  const Decoded d = Decode(tmp.Path("behind.mp4"));
  EXPECT_EQ(d.Error, "");
  EXPECT_EQ(static_cast<int64_t>(d.Frames.size()), (*recorder)->Ticks()) << "every tick taken is in the file";
  EXPECT_GE(d.Frames.size(), 1u);
}

// The disk fills mid-recording (the process's file size limit stands in for
// it): the recording ends with the reason, and the file plays up to there;
// a game that waits for the encoder (raidline-headless) is let go too.
TEST(VideoRecorder, AFullDiskEndsTheRecordingAndTheFilePlaysUpToThere) {
  struct Case {
    const char* Name;
    bool Wait;
  };
  const Case cases[] = {{"the game never waits", false}, {"the game waits for the encoder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir tmp;
    testsupport::FileSizeLimit full(1 << 20);
    ASSERT_TRUE(full.Active());
    VideoOptions options = Options(tmp.Path("full.mp4"));
    options.Wait = c.Wait;
    auto recorder = VideoRecorder::Start(options);
    ASSERT_TRUE(recorder.has_value()) << recorder.error().Message;
    // Bars with a corner of noise: about a second of video per fragment fits
    // in the limit, ten seconds do not. Pushed on a thread of its own, so
    // that a Push that never returns fails the test instead of hanging it.
    auto pushing = std::async(std::launch::async, [&recorder, &c] {
      uint32_t seed = 1;
      for (int tick = 0; tick < 600 && !(*recorder)->Problem(); tick++) {
        video::Image picture = PictureOfTick(tick);
        for (int y = 0; y < 32; y++) {
          for (int x = 0; x < 32; x++) {
            seed = seed * 1664525 + 1013904223;
            picture.Set(x, y, {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16), 0});
          }
        }
        // A game that waits runs as far ahead as the queue lets it.
        const bool pushed =
            c.Wait ? (*recorder)->Push(picture, SoundOfTick(tick)) : PushPaced(**recorder, tick, picture);
        if (!pushed) break;
      }
    });
    const bool returned = pushing.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    const auto finished = (*recorder)->Finish();  // lets a stuck Push go
    full.Lift();
    ASSERT_TRUE(returned) << "Push still waits for an encoder that has stopped";
    ASSERT_FALSE(finished) << "600 ticks fit in 1 MiB";
    EXPECT_NE(finished.error().Message.find("full.mp4"), std::string::npos) << finished.error().Message;

    const Decoded d = Decode(tmp.Path("full.mp4"));
    EXPECT_GE(d.Frames.size(), 60u) << d.Error;
    EXPECT_LT(d.Frames.size(), 600u);
  }
}

TEST(VideoRecorder, AFolderThatCannotBeWrittenIsRefusedAtTheStart) {
  TempDir tmp;
  testsupport::WriteText(tmp.Path("file"), "");
  auto recorder = VideoRecorder::Start(Options(tmp.Path("file/run.mp4")));
  ASSERT_FALSE(recorder.has_value());
  EXPECT_TRUE(recorder.error().Message.starts_with("recording " + tmp.Path("file/run.mp4") + ": "))
      << recorder.error().Message;
}

TEST(Names, DateAndTimeThenANumberForEachCaptureOfTheSameSecond) {
  testsupport::Environment env;
  env.Set("TZ", "UTC");
  tzset();
  EXPECT_EQ(TimeStampedName(1797356701), "raidline-20261215-174501");
  TempDir tmp;
  const std::string stem = "raidline-20261215-174501";
  EXPECT_EQ(FreePath(tmp.Path(""), stem, ".png"), tmp.Path(stem + ".png"));
  testsupport::WriteText(tmp.Path(stem + ".png"), "");
  EXPECT_EQ(FreePath(tmp.Path(""), stem, ".png"), tmp.Path(stem + "-2.png"));
  testsupport::WriteText(tmp.Path(stem + "-2.png"), "");
  EXPECT_EQ(FreePath(tmp.Path(""), stem, ".png"), tmp.Path(stem + "-3.png"));
  EXPECT_EQ(FreePath(tmp.Path(""), stem, ".mp4"), tmp.Path(stem + ".mp4"));
}

}  // namespace
}  // namespace capture
