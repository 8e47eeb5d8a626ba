// A build without the video libraries (the Windows build): recording is not
// part of it, and says so.
#include "capture/video_recorder.h"

namespace capture {

class Mp4Writer {};

std::expected<std::unique_ptr<VideoRecorder>, common::Error> VideoRecorder::Start(const VideoOptions&) {
  return std::unexpected(common::Error{.Message = "recording is not part of this build"});
}

VideoRecorder::~VideoRecorder() = default;
bool VideoRecorder::Push(const video::Image&, std::span<const int16_t>) { return false; }
std::expected<void, common::Error> VideoRecorder::Finish() { return {}; }
std::optional<common::Error> VideoRecorder::Problem() const { return std::nullopt; }
double VideoRecorder::EncoderCpuSeconds() const { return 0; }

}  // namespace capture
