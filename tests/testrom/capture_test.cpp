// raidline-headless recording the self-test game: the video a player opens,
// against the pictures the same run writes; and a screenshot against them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "decoded.h"
#include "run.h"
#include "support/files.h"
#include "video/png.h"

namespace {

namespace fs = std::filesystem;

using testrom::Headless;
using testrom::OutDir;

// A coin, a start, the ship firing and moving: five seconds of play.
const std::string kGame = "--plus --frames 300 --key Digit5@31 --key Digit1@61 --key Z@100-300 --key ArrowUp@150-200 ";

TEST(HeadlessCapture, TheRecordingHoldsEveryTickAndItsSound) {
  const fs::path out = OutDir("capture-video");
  ASSERT_EQ(
      Headless(kGame + "--mp4 '" + (out / "run.mp4").string() + "' --png-at 240:'" + (out / "240.png").string() + "'"),
      0);
  const capture::testing::Decoded d =
      capture::testing::Decode((out / "run.mp4").string(), [](int i) { return i == 239; });
  ASSERT_EQ(d.Error, "");
  EXPECT_EQ(d.Frames.size(), 300u);
  EXPECT_DOUBLE_EQ(d.FrameRate, 60.0);
  EXPECT_EQ(d.Width, 3 * 384);
  EXPECT_EQ(d.Height, 3 * 216);
  EXPECT_EQ(d.SampleRate, 48000);
  EXPECT_EQ(d.Channels, 2);
  // 5.0 s of the machine's sound, after the AAC encoder's frame of priming.
  EXPECT_GE(d.SampleFrames, 240000 + 1024);
  EXPECT_LT(d.SampleFrames, 240000 + 2048);
  // Tick 240 is the recording's frame 239.
  auto png = video::ReadPNG((out / "240.png").string());
  ASSERT_TRUE(png.has_value());
  EXPECT_GE(capture::testing::Psnr(*png, d.Frames[239], 3), 30.0);
}

TEST(HeadlessCapture, F12SavesWhatPngAtWritesForItsTick) {
  const fs::path out = OutDir("capture-screenshot");
  const fs::path shots = out / "shots";
  ASSERT_EQ(Headless(kGame + "--key F12@180 --pictures '" + shots.string() + "' --png-at 180:'" +
                     (out / "180.png").string() + "'"),
            0);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(shots)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(testsupport::ReadFile(files[0].string()), testsupport::ReadFile((out / "180.png").string()));
}

}  // namespace
