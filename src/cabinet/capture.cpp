// Screenshots and video recordings of what the cabinet shows: F12 saves the
// composed picture, Shift+F12 the window as displayed, F9 starts and stops a
// recording of the composed pictures with the sound, and a whole-run
// recording (CabinetOptions::VideoPath) runs from the first tick to Close
// beside any of F9's.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "board/mixer.h"
#include "cabinet/cabinet.h"
#include "capture/names.h"
#include "capture/png_file.h"
#include "common/utf8_path.h"
#include "files/folder.h"
#include "files/log.h"
#include "platform/system.h"
#include "video/displayed.h"

namespace cabinet {

namespace {

// Each pixel of the composed picture becomes this many in a recording.
constexpr int kVideoScale = 3;
// The red mark while a recording runs: its side and its distance from the
// window's or the picture's right edge, in window pixels.
constexpr int kMarkSize = 12, kMarkMargin = 8;

// Picture rows that never hold text, where the mark may cover the picture:
// in the 384 by 216 pictures (the landscape view, the DIP and options
// screens) the rows above the panels' first strips and the screens' titles;
// in the upright game picture the rows between the score line and the rows
// of the game's status under it.
struct MarkBand {
  int Top, Rows;
};
constexpr MarkBand kWideBand{0, 4};
constexpr MarkBand kUprightBand{16, 8};

// The folder "Raidline" in the user's folder of that kind; empty when none
// is known.
std::string RaidlineFolder(const std::string& given, const std::string& userFolder) {
  if (!given.empty()) return given;
  if (userFolder.empty()) return {};
  return common::Utf8String(common::Utf8Path(userFolder) / "Raidline");
}

}  // namespace

void Cabinet::BeginCapture(const CabinetOptions& options) {
  picturesDir_ = RaidlineFolder(options.PicturesDir, platform::PicturesFolder());
  videosDir_ = RaidlineFolder(options.VideosDir, platform::VideosFolder());
  runVideoPath_ = options.VideoPath;
  videoWaits_ = options.VideoWaits;
  tickSound_.reserve(16384);
}

void Cabinet::UpdateCaptureKeys() {
  using platform::Key;
  if (actions_.Pressed(controls::Action::kScreenshot)) {
    const bool shift = input_->KeyHeld(Key::kShiftLeft) || input_->KeyHeld(Key::kShiftRight);
    screenshot_ = shift ? Screenshot::kDisplayed : Screenshot::kComposed;
  }
  if (actions_.Pressed(controls::Action::kRecording)) videoKey_ = true;
}

void Cabinet::NoteTickSound(std::span<const float> samples) {
  const bool runVideoDue = !runVideoPath_.empty() && !runVideoStarted_;
  if (!video_ && !runVideo_ && !videoKey_ && !runVideoDue) return;
  tickSound_.clear();
  for (float v : samples) tickSound_.push_back(board::ToPcm(v));
}

void Cabinet::CaptureTick() {
  if (!runVideoPath_.empty() && !runVideoStarted_) {
    runVideoStarted_ = true;
    runVideo_ = StartVideo(runVideoPath_, true);
  }
  // F9 starts and ends a recording of its own beside the whole run's, never
  // that one.
  if (videoKey_) {
    videoKey_ = false;
    if (video_) {
      StopVideo(video_);
    } else {
      StartKeyVideo();
    }
  }
  if (video_ || runVideo_) {
    // A tick without frames gave the player nothing: a tick of silence.
    if (tickSound_.empty()) tickSound_.assign(2 * static_cast<size_t>(sampleRate_ / 60), 0);
    const video::Image& shown = ComposeShown();
    for (std::unique_ptr<capture::VideoRecorder>* video : {&runVideo_, &video_}) {
      if (*video && !(*video)->Push(shown, tickSound_)) StopVideo(*video);
    }
  }
  tickSound_.clear();
}

void Cabinet::CaptureDraw(const video::Image& picture, platform::Surface& target) {
  if (screenshot_ != Screenshot::kNone) {
    const bool displayed = screenshot_ == Screenshot::kDisplayed;
    screenshot_ = Screenshot::kNone;
    if (displayed) {
      // The window's shading as the compositor's rectangles (a screenshot is
      // no hot path).
      std::vector<video::Rect> shaded;
      for (const platform::SurfaceRect& r : scanRects_) shaded.push_back({r.X, r.Y, r.W, r.H});
      const video::Placement at{.ScaleX = scaleX_,
                                .ScaleY = scaleY_,
                                .OffsetX = offsetX_,
                                .OffsetY = offsetY_,
                                .Shaded = shaded,
                                .ShadeAlpha = scanAlpha_};
      SaveScreenshot(video::AsDisplayed(picture, target.Width(), target.Height(), at));
    } else {
      SaveScreenshot(picture);
    }
  }
  if (video_ || runVideo_) DrawRecordingMark(picture, target);
}

void Cabinet::DrawRecordingMark(const video::Image& picture, platform::Surface& target) {
  const double left = offsetX_, top = offsetY_;
  const double right = offsetX_ + picture.W * scaleX_, bottom = offsetY_ + picture.H * scaleY_;
  // In the window's top right corner when the picture leaves it free.
  const int cornerX = target.Width() - kMarkSize - kMarkMargin;
  if (cornerX >= right || cornerX + kMarkSize <= left || kMarkMargin + kMarkSize <= top || kMarkMargin >= bottom) {
    target.FillRect(cornerX, kMarkMargin, kMarkSize, kMarkSize, 220, 0, 0);
    return;
  }
  // Else over the picture's right end, within the window rows that show the
  // band: the renderer shows each window row the picture row under its centre.
  const MarkBand band = picture.H == video::kLandscapeH ? kWideBand : kUprightBand;
  const int first = static_cast<int>(std::ceil(top + band.Top * scaleY_ - 0.5));
  const int end = static_cast<int>(std::ceil(top + (band.Top + band.Rows) * scaleY_ - 0.5));
  if (end <= first) return;  // a window so small that no row shows the band
  const int side = std::min(kMarkSize, end - first);
  const int y = first + (end - first - side) / 2;
  const int x = std::min(static_cast<int>(right), target.Width()) - side - std::min(kMarkMargin, side);
  target.FillRect(x, y, side, side, 220, 0, 0);
}

void Cabinet::SaveScreenshot(const video::Image& picture) {
  if (picturesDir_.empty()) {
    CaptureFailed("screenshot not saved: no pictures folder is known", "SCREENSHOT FAILED");
    return;
  }
  files::MakeFolder(picturesDir_);
  const std::string path = capture::FreePath(picturesDir_, capture::TimeStampedName(std::time(nullptr)), ".png");
  if (auto written = capture::SavePNG(path, picture); !written) {
    CaptureFailed("screenshot not saved: " + written.error().Message, "SCREENSHOT FAILED");
    return;
  }
  files::Log("screenshot saved as " + path);
  Say("SCREENSHOT SAVED");
}

void Cabinet::StartKeyVideo() {
  if (videosDir_.empty()) {
    CaptureFailed("recording not started: no videos folder is known", "RECORDING FAILED");
    return;
  }
  files::MakeFolder(videosDir_);
  video_ = StartVideo(capture::FreePath(videosDir_, capture::TimeStampedName(std::time(nullptr)), ".mp4"), videoWaits_);
}

std::unique_ptr<capture::VideoRecorder> Cabinet::StartVideo(const std::string& path, bool wait) {
  const video::Image& picture = ComposeShown();
  auto started = capture::VideoRecorder::Start({.Path = path,
                                                .Width = picture.W,
                                                .Height = picture.H,
                                                .Scale = kVideoScale,
                                                .SampleRate = sampleRate_,
                                                .Wait = wait});
  if (!started) {
    CaptureFailed("recording not started: " + started.error().Message,
                  started.error().Message.find("not part of this build") != std::string::npos
                      ? "NO RECORDING IN THIS BUILD"
                      : "RECORDING FAILED");
    return nullptr;
  }
  files::Log("recording to " + path);
  Say("RECORDING");
  return std::move(*started);
}

void Cabinet::StopVideo(std::unique_ptr<capture::VideoRecorder>& video) {
  if (!video) return;
  auto finished = video->Finish();
  const std::string path = video->Path();
  video.reset();
  if (!finished) {
    // The file up to the failure stays, and plays.
    CaptureFailed(finished.error().Message, "RECORDING STOPPED");
    return;
  }
  files::Log("recording saved as " + path);
  Say("RECORDING SAVED");
}

void Cabinet::CaptureFailed(std::string_view logged, std::string_view toast) {
  files::Log(logged);
  Say(toast);
  captureFailures_++;
}

}  // namespace cabinet
