#include "capture/video_recorder.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "capture/mp4_writer.h"
#include "video/draw.h"

namespace capture {

namespace {

// A tick brings about 800 stereo frames; room for several keeps a slot from
// ever growing.
constexpr size_t kSlotSamples = 8192;

// Copies picture into slot. A picture of another size (the view changed
// while recording: the recording keeps the size it started with) is centred
// on black, whole: one that fits as it is, a larger one shrunk to fit with
// its proportions kept, each pixel the nearest of the picture's.
void CopyPicture(const video::Image& picture, video::Image& slot) {
  if (picture.W == slot.W && picture.H == slot.H && picture.Stride == slot.Stride) {
    std::memcpy(slot.Pix.data(), picture.Pix.data(), slot.Pix.size());
    return;
  }
  video::Fill(slot, {0, 0, slot.W, slot.H}, video::Color{0, 0, 0, 255});
  if (picture.W <= slot.W && picture.H <= slot.H) {
    video::Blit(slot, picture, 0, 0, picture.W, picture.H, (slot.W - picture.W) / 2, (slot.H - picture.H) / 2);
    return;
  }
  // Shrunk by num/den, the smaller of the two ratios.
  const bool byHeight = int64_t{slot.H} * picture.W > int64_t{slot.W} * picture.H;
  const int num = byHeight ? slot.W : slot.H, den = byHeight ? picture.W : picture.H;
  const int w = picture.W * num / den, h = picture.H * num / den;
  const int left = (slot.W - w) / 2, top = (slot.H - h) / 2;
  for (int y = 0; y < h; y++) {
    const int sy = y * den / num;
    for (int x = 0; x < w; x++) std::memcpy(slot.At(left + x, top + y), picture.At(x * den / num, sy), 4);
  }
}

}  // namespace

std::expected<std::unique_ptr<VideoRecorder>, common::Error> VideoRecorder::Start(const VideoOptions& options) {
  auto writer = Mp4Writer::Create(
      options.Path,
      Mp4Format{
          .Width = options.Width, .Height = options.Height, .Scale = options.Scale, .SampleRate = options.SampleRate});
  if (!writer) return std::unexpected(writer.error());
  return std::unique_ptr<VideoRecorder>(new VideoRecorder(options, std::move(*writer)));
}

VideoRecorder::VideoRecorder(const VideoOptions& options, std::unique_ptr<Mp4Writer> writer)
    : options_(options), writer_(std::move(writer)), slots_(static_cast<size_t>(std::max(1, options.QueueTicks))) {
  for (Slot& slot : slots_) {
    slot.Picture = video::Image(options.Width, options.Height);
    slot.Samples.reserve(kSlotSamples);
  }
  encoder_ = std::thread([this] { Encode(); });
}

VideoRecorder::~VideoRecorder() { (void)Finish(); }

bool VideoRecorder::Push(const video::Image& picture, std::span<const int16_t> samples) {
  size_t tail = 0;
  {
    std::unique_lock lock(mutex_);
    if (options_.Wait) changed_.wait(lock, [this] { return count_ < slots_.size() || stopped_ || finishing_; });
    if (stopped_ || finishing_) return false;
    if (count_ == slots_.size()) {
      stopped_ = true;
      problem_ = common::Error{.Message = "recording " + options_.Path +
                                          ": the encoder fell behind the game; the recording ends here"};
      changed_.notify_all();
      return false;
    }
    tail = (head_ + count_) % slots_.size();
  }
  // The slot past the filled ones is the game's until it is counted in.
  Slot& slot = slots_[tail];
  CopyPicture(picture, slot.Picture);
  samples = samples.first(std::min(samples.size(), kSlotSamples));
  slot.Samples.assign(samples.begin(), samples.end());
  {
    std::lock_guard lock(mutex_);
    count_++;
  }
  changed_.notify_all();
  return true;
}

void VideoRecorder::Encode() {
  for (;;) {
    size_t at = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return count_ > 0 || finishing_ || stopped_; });
      // Stopped: what is queued is still written, then the file is ended.
      if (count_ == 0) return;
      at = head_;
    }
    const Slot& slot = slots_[at];
    if (auto written = writer_->Write(slot.Picture, slot.Samples); !written) {
      Stop(written.error());
      return;
    }
    written_++;
    {
      std::lock_guard lock(mutex_);
      head_ = (head_ + 1) % slots_.size();
      count_--;
    }
    changed_.notify_all();  // a game waiting for room
  }
}

void VideoRecorder::Stop(common::Error problem) {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    count_ = 0;
    if (!problem_) problem_ = std::move(problem);
  }
  // A game waiting in Push for room that will never come now returns.
  changed_.notify_all();
}

std::expected<void, common::Error> VideoRecorder::Finish() {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return {};
    finishing_ = true;
  }
  changed_.notify_all();
  if (encoder_.joinable()) encoder_.join();
  auto closed = writer_->Close();
  std::lock_guard lock(mutex_);
  if (problem_) return std::unexpected(*problem_);
  return closed;
}

std::optional<common::Error> VideoRecorder::Problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

double VideoRecorder::EncoderCpuSeconds() const {
  clockid_t clock{};
  if (!encoder_.joinable() || pthread_getcpuclockid(const_cast<std::thread&>(encoder_).native_handle(), &clock) != 0) {
    return 0;
  }
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace capture
