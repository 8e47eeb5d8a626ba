// Screenshots and video recordings on the fake platform: where they go, what
// they hold, and the mark a recording leaves on the window and nowhere else.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decoded.h"
#include "harness.h"
#include "support/files.h"
#include "support/full_disk.h"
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
  std::string Pictures = Dir.Path("shots");
  std::string Videos = Dir.Path("videos");
  void Build() { Rig::Build(CabinetOptions{.PicturesDir = Pictures, .VideosDir = Videos}); }
};

TEST(Capture, F12SavesTheComposedPictureAndShiftF12TheWindowAsShown) {
  CaptureRig rig;
  rig.Platform.Input.HoldKey(Key::kF12, 10);
  rig.Platform.Input.HoldKey(Key::kShiftLeft, 20);
  rig.Platform.Input.HoldKey(Key::kF12, 20);
  rig.Build();
  rig.RunThrough(10);
  const video::Image composed = rig.Picture();
  rig.RunThrough(20);
  EXPECT_EQ(rig.View().Toast, "SCREENSHOT SAVED");

  const std::vector<std::string> shots = Files(rig.Pictures);
  ASSERT_EQ(shots.size(), 2u);
  std::vector<video::Image> pictures;
  for (const std::string& name : shots) {
    EXPECT_TRUE(name.starts_with("raidline-") && name.ends_with(".png")) << name;
    auto read = video::ReadPNG(rig.Pictures + "/" + name);
    ASSERT_TRUE(read.has_value()) << name;
    pictures.push_back(std::move(*read));
  }
  // Told apart by their sizes: their names may be of the same second.
  if (pictures[0].W != composed.W) std::swap(pictures[0], pictures[1]);
  const video::Image* first = &pictures[0];
  const video::Image* second = &pictures[1];
  EXPECT_EQ(first->Pix, composed.Pix) << "F12: the picture Draw composed, at its own size";
  EXPECT_EQ(second->W, rig.Platform.Surface.Width()) << "Shift+F12: the window's size";
  EXPECT_EQ(second->H, rig.Platform.Surface.Height());
  const platform::Point mid = rig.At(100, 100);
  EXPECT_EQ(second->Get(static_cast<int>(mid.X), static_cast<int>(mid.Y)), rig.Picture().Get(100, 100));
}

// A screenshot that cannot be written says so, counts as a failure and
// leaves no file, not even an empty one.
TEST(Capture, AScreenshotThatCannotBeWrittenSaysSo) {
  struct Case {
    const char* Name;
    bool FolderIsAFile;
    bool FullDisk;
    const char* Says;  // in the log
  };
  const Case cases[] = {
      {"a file where the folder should be", true, false, "screenshot not saved"},
      {"a full disk", false, true, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CaptureRig rig;
    if (c.FolderIsAFile) testsupport::WriteText(rig.Pictures, "a file where the folder should be");
    rig.Platform.Input.HoldKey(Key::kF12, 3);
    rig.Build();
    rig.RunThrough(2);
    // Room for the log's lines, which the test reads back through a file,
    // but not for a picture of the game.
    std::optional<testsupport::FileSizeLimit> full;
    if (c.FullDisk) full.emplace(1024);
    ::testing::internal::CaptureStderr();
    rig.RunThrough(3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    full.reset();
    EXPECT_EQ(rig.View().Toast, "SCREENSHOT FAILED");
    EXPECT_EQ(rig.View().CaptureFailures, 1);
    EXPECT_NE(log.find("screenshot not saved"), std::string::npos) << log;
    EXPECT_NE(log.find(c.Says), std::string::npos) << log;
    if (!c.FolderIsAFile) {
      EXPECT_EQ(Files(rig.Pictures), std::vector<std::string>{}) << "no empty picture left";
    }
  }
}

TEST(Capture, F9RecordsWithAMarkOnTheWindowOnly) {
  CaptureRig rig;
  rig.Platform.Input.HoldKey(Key::kF9, 5);
  rig.Platform.Input.HoldKey(Key::kF9, 65);
  rig.Build();
  rig.RunThrough(4);
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.Platform.Surface.Fills, 0);
  rig.RunThrough(5);
  EXPECT_TRUE(rig.View().Recording);
  EXPECT_EQ(rig.View().Toast, "RECORDING");
  const int draws = rig.Platform.Surface.Draws;
  rig.RunThrough(30);
  EXPECT_EQ(rig.Platform.Surface.Fills, 26) << "one mark per Draw while recording";
  EXPECT_EQ(rig.Platform.Surface.Draws, draws + 25) << "the picture is still the last texture drawn";
  EXPECT_EQ(rig.Platform.Surface.LastFill[0] + rig.Platform.Surface.LastFill[2], rig.Platform.Surface.Width() - 8)
      << "the top right corner";
  rig.RunThrough(65);
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.View().Toast, "RECORDING SAVED");
  const std::vector<std::string> videos = Files(rig.Videos);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_TRUE(videos[0].starts_with("raidline-") && videos[0].ends_with(".mp4")) << videos[0];
}

// F5's pacing overlay is the window's alone, as the recording mark is: F5
// shows and hides it, it lands on the window as filled rectangles over the
// picture, and the picture drawn, F12's and Shift+F12's screenshots are those
// of a run without it.
TEST(Capture, F5ShowsThePacingOverlayOnTheWindowOnly) {
  const std::array<float, 3> intervals{16.6f, 33.4f, 16.7f};
  struct Run {
    std::vector<video::Image> Shots{};  // F12's, then Shift+F12's
    video::Image Picture{};             // the last texture drawn in tick 6
    int Fills = 0;                      // in ticks 3 to 6
  };
  const auto run = [&](bool overlay) {
    CaptureRig rig;
    rig.Platform.Pacing.Reported = {
        .Mode = pacing::SyncMode::kDisplay, .RefreshHz = 59.94, .IntervalsMs = intervals, .Skipped = 1, .Late = 2};
    if (overlay) {
      rig.Platform.Input.HoldKey(Key::kF5, 3);
      rig.Platform.Input.HoldKey(Key::kF5, 7);
    }
    rig.Platform.Input.HoldKey(Key::kF12, 4);
    rig.Platform.Input.HoldKey(Key::kShiftLeft, 6);
    rig.Platform.Input.HoldKey(Key::kF12, 6);
    rig.Build();
    rig.RunThrough(2);
    EXPECT_FALSE(rig.View().PacingOverlay) << "hidden at the start";
    const int draws = rig.Platform.Surface.Draws;
    rig.RunThrough(6);
    EXPECT_EQ(rig.View().PacingOverlay, overlay);
    EXPECT_EQ(rig.Platform.Surface.Draws, draws + 4) << "the picture is still the only texture drawn";
    Run r{.Picture = rig.Picture(), .Fills = rig.Platform.Surface.Fills};
    rig.RunThrough(8);
    EXPECT_FALSE(rig.View().PacingOverlay) << "F5 again hides it";
    EXPECT_EQ(rig.Platform.Surface.Fills, r.Fills) << "and nothing more is filled";
    for (const std::string& name : Files(rig.Pictures)) {
      auto read = video::ReadPNG(rig.Pictures + "/" + name);
      EXPECT_TRUE(read.has_value()) << name;
      if (read) r.Shots.push_back(std::move(*read));
    }
    std::sort(r.Shots.begin(), r.Shots.end(), [](const auto& a, const auto& b) { return a.W < b.W; });
    return r;
  };
  const Run plain = run(false), shown = run(true);
  EXPECT_EQ(plain.Fills, 0);
  EXPECT_GT(shown.Fills, 4) << "the panel and its runs of text, each tick it shows";
  EXPECT_EQ(shown.Picture.Pix, plain.Picture.Pix);
  ASSERT_EQ(shown.Shots.size(), 2u);
  ASSERT_EQ(plain.Shots.size(), 2u);
  for (size_t i = 0; i < 2; i++) EXPECT_EQ(shown.Shots[i].Pix, plain.Shots[i].Pix) << "screenshot " << i;
}

// The whole run's recording (raidline-headless --mp4) and F9's beside it:
// F9 starts and ends a recording of its own in the videos folder, and the
// whole run's file holds every tick.
TEST(Capture, F9RecordsBesideTheWholeRunIntoAFileOfItsOwn) {
  CaptureRig rig;
  const std::string whole = rig.Dir.Path("run.mp4");
  rig.Platform.Input.HoldKey(Key::kF9, 11);
  rig.Platform.Input.HoldKey(Key::kF9, 41);
  rig.Rig::Build(CabinetOptions{.PicturesDir = rig.Pictures, .VideosDir = rig.Videos, .VideoPath = whole});
  rig.RunThrough(60);
  EXPECT_TRUE(rig.View().Recording);
  rig.Cabinet->Close();
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.View().CaptureFailures, 0);

  const std::vector<std::string> videos = Files(rig.Videos);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_TRUE(videos[0].starts_with("raidline-") && videos[0].ends_with(".mp4")) << videos[0];
  const capture::testing::Decoded f9 = capture::testing::Decode(rig.Videos + "/" + videos[0]);
  ASSERT_EQ(f9.Error, "");
  EXPECT_EQ(f9.Frames.size(), 30u) << "ticks 11 to 40";
  const capture::testing::Decoded run = capture::testing::Decode(whole);
  ASSERT_EQ(run.Error, "");
  EXPECT_EQ(run.Frames.size(), 61u) << "every tick of the run, 0 to 60, F9 or not";
}

TEST(Capture, TheRecordingMarkCoversNoText) {
  struct Case {
    const char* Name;
    StartView View;
    std::optional<Key> Screen;  // opened before the recording starts
    int OutW, OutH;
    bool Corner;        // in the window's top right corner, off the picture
    int BandTop, Rows;  // else over these picture rows
  };
  // The 384 by 216 pictures keep rows 0-3 clear of text (the panels' strips
  // and the screens' titles start below); the upright picture rows 16-23.
  const Case cases[] = {
      {"landscape filling the window", StartView::kPlus, std::nullopt, 1152, 648, false, 0, 4},
      {"landscape with room above", StartView::kPlus, std::nullopt, 1152, 700, true, 0, 0},
      {"landscape at scale 1", StartView::kPlus, std::nullopt, 384, 216, false, 0, 4},
      {"landscape at scale 5", StartView::kPlus, std::nullopt, 1920, 1080, false, 0, 4},
      {"portrait filling the window", StartView::kClassic, std::nullopt, 672, 768, false, 16, 8},
      {"portrait at scale 1", StartView::kClassic, std::nullopt, 224, 256, false, 16, 8},
      {"portrait with room beside", StartView::kClassic, std::nullopt, 1152, 648, true, 0, 0},
      {"the options screen", StartView::kPlus, Key::kF1, 1152, 648, false, 0, 4},
      {"the DIP screen in portrait", StartView::kClassic, Key::kTab, 768, 432, false, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CaptureRig rig;
    rig.Platform.OutsideW = c.OutW;
    rig.Platform.OutsideH = c.OutH;
    if (c.Screen) rig.Platform.Input.HoldKey(*c.Screen, 2);
    rig.Platform.Input.HoldKey(Key::kF9, 4);
    rig.Rig::Build(CabinetOptions{.View = c.View, .PicturesDir = rig.Pictures, .VideosDir = rig.Videos});
    rig.RunThrough(5);
    ASSERT_TRUE(rig.View().Recording);
    const auto [x, y, w, h] = rig.Platform.Surface.LastFill;
    const int width = rig.Platform.Surface.Width(), height = rig.Platform.Surface.Height();
    ASSERT_EQ(width, c.OutW);
    EXPECT_GT(w, 0);
    EXPECT_EQ(w, h) << "a square";
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= width && y + h <= height);
    const video::Image picture = rig.Picture();
    if (c.Corner) {
      EXPECT_EQ(rig.Platform.Surface.LastFill, (std::array<int, 4>{width - 20, 8, 12, 12}));
      // None of its window pixels shows the picture.
      for (int py : {y, y + h - 1}) {
        for (int px : {x, x + w - 1}) {
          const auto [sx, sy] = rig.Cabinet->ToPicture(px, py);
          EXPECT_TRUE(px < rig.View().OffsetX || py < rig.View().OffsetY || sx >= picture.W || sy >= picture.H)
              << px << "," << py;
        }
      }
      continue;
    }
    EXPECT_EQ(w, std::min(12, static_cast<int>(c.Rows * rig.View().ScaleY))) << "as large as the band lets it be";
    // Every window pixel of it shows a picture pixel of the band.
    for (int py = y; py < y + h; py++) {
      for (int px : {x, x + w - 1}) {
        const auto [sx, sy] = rig.Cabinet->ToPicture(px, py);
        EXPECT_TRUE(sx >= 0 && sx < picture.W && sy >= c.BandTop && sy < c.BandTop + c.Rows) << px << "," << py;
      }
    }
  }
}

TEST(Capture, ARecordingThatCannotStartSaysSo) {
  CaptureRig rig;
  testsupport::WriteText(rig.Videos, "a file where the folder should be");
  rig.Platform.Input.HoldKey(Key::kF9, 3);
  rig.Build();
  ::testing::internal::CaptureStderr();
  rig.RunThrough(3);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(rig.View().Recording);
  EXPECT_EQ(rig.View().Toast, "RECORDING FAILED");
  EXPECT_EQ(rig.View().CaptureFailures, 1);
  EXPECT_NE(log.find("recording not started"), std::string::npos) << log;
}

}  // namespace
}  // namespace cabinet::testing
