// A build without the video libraries (the Windows build): recording is not
// part of it, and says so.
#include "capture/recorder.h"

namespace capture {

class Mp4Writer {};

std::expected<std::unique_ptr<Recorder>, common::Error> Recorder::Start(const RecorderOptions&) {
  return std::unexpected(common::Error{.Message = "recording is not part of this build"});
}

Recorder::~Recorder() = default;
bool Recorder::Push(const video::Image&, std::span<const int16_t>) { return false; }
std::expected<void, common::Error> Recorder::Finish() { return {}; }
std::optional<common::Error> Recorder::Problem() const { return std::nullopt; }
double Recorder::EncoderCpuSeconds() const { return 0; }

}  // namespace capture
