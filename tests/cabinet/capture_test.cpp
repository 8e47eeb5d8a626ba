// Screenshots and video recordings on the fake platform: where they go, what
// they hold, and the mark a recording leaves on the window and nowhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "support/files.h"
#include "video/png.h"

namespace cabinet::testing {
namespace {

using platform::Key;

std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct CaptureRig : Rig {
  std::string pictures = tmp.Path("shots");
  std::string videos = tmp.Path("videos");
  void Build() { Rig::Build(CabinetOptions{.PicturesDir = pictures, .VideosDir = videos}); }
};

TEST(Capture, F12SavesTheComposedPictureAndShiftF12TheWindowAsShown) {
  CaptureRig rig;
  rig.p.Input.HoldKey(Key::kF12, 10);
  rig.p.Input.HoldKey(Key::kShiftLeft, 20);
  rig.p.Input.HoldKey(Key::kF12, 20);
  rig.Build();
  rig.RunThrough(10);
  const video::Image composed = rig.Picture();
  rig.RunThrough(20);
  EXPECT_EQ(rig.View().Toast, "SCREENSHOT SAVED");

  const std::vector<std::string> shots = Files(rig.pictures);
  ASSERT_EQ(shots.size(), 2u);
  std::vector<video::Image> pictures;
  for (const std::string& name : shots) {
    EXPECT_TRUE(name.starts_with("raidline-") && name.ends_with(".png")) << name;
    auto read = video::ReadPNG(rig.pictures + "/" + name);
    ASSERT_TRUE(read.has_value()) << name;
    pictures.push_back(std::move(*read));
  }
  // Told apart by their sizes: their names may be of the same second.
  if (pictures[0].W != composed.W) std::swap(pictures[0], pictures[1]);
  const video::Image* first = &pictures[0];
  const video::Image* second = &pictures[1];
  EXPECT_EQ(first->Pix, composed.Pix) << "F12: the picture Draw composed, at its own size";
  EXPECT_EQ(second->W, rig.p.Screen.Width()) << "Shift+F12: the window's size";
  EXPECT_EQ(second->H, rig.p.Screen.Height());
  const platform::Point mid = rig.At(100, 100);
  EXPECT_EQ(second->Get(static_cast<int>(mid.X), static_cast<int>(mid.Y)), rig.Picture().Get(100, 100));
}

TEST(Capture, AScreenshotThatCannotBeWrittenSaysSo) {
  CaptureRig rig;
  testsupport::WriteText(rig.pictures, "a file where the folder should be");
  rig.p.Input.HoldKey(Key::kF12, 3);
  rig.Build();
  ::testing::internal::CaptureStderr();
  rig.RunThrough(3);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rig.View().Toast, "SCREENSHOT FAILED");
  EXPECT_NE(log.find("screenshot not saved"), std::string::npos) << log;
}

TEST(Capture, F9RecordsWithAMarkOnTheWindowOnly) {
  CaptureRig rig;
  rig.p.Input.HoldKey(Key::kF9, 5);
  rig.p.Input.HoldKey(Key::kF9, 65);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.p.Screen.Fills, 0);
  rig.RunThrough(5);
  EXPECT_TRUE(rig.View().Recording);
  EXPECT_EQ(rig.View().Toast, "RECORDING");
  const int draws = rig.p.Screen.Draws;
  rig.RunThrough(30);
  EXPECT_EQ(rig.p.Screen.Fills, 26) << "one mark per Draw while recording";
  EXPECT_EQ(rig.p.Screen.Draws, draws + 25) << "the picture is still the last texture drawn";
  EXPECT_EQ(rig.p.Screen.LastFill[0] + rig.p.Screen.LastFill[2], rig.p.Screen.Width() - 8) << "the top right corner";
  rig.RunThrough(65);
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.View().Toast, "RECORDING SAVED");
  const std::vector<std::string> videos = Files(rig.videos);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_TRUE(videos[0].starts_with("raidline-") && videos[0].ends_with(".mp4")) << videos[0];
}

TEST(Capture, ARecordingThatCannotStartSaysSo) {
  CaptureRig rig;
  testsupport::WriteText(rig.videos, "a file where the folder should be");
  rig.p.Input.HoldKey(Key::kF9, 3);
  rig.Build();
  ::testing::internal::CaptureStderr();
  rig.RunThrough(3);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.View().Toast, "RECORDING FAILED");
  EXPECT_NE(log.find("recording not started"), std::string::npos) << log;
}

}  // namespace
}  // namespace cabinet::testing
