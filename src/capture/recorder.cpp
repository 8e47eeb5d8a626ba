/*
 * Records ticks to an MP4 on a thread of its own, so that encoding does not hold up the game. Push
 * copies each tick into a ring of slots allocated up front, and Encode takes them out in order and
 * gives them to the writer. The mutex guards head_, count_ and the stop flags, but not the slots'
 * contents. Finish lets the queue drain and joins the thread before it closes the writer.
 */
#include "capture/recorder.h"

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

// Copies picture into slot, centred on black when the sizes differ (a view
// changed while recording: the recording keeps the size it started with).
void CopyPicture(const video::Image& picture, video::Image& slot) {
  if (picture.W == slot.W && picture.H == slot.H && picture.Stride == slot.Stride) {
    std::memcpy(slot.Pix.data(), picture.Pix.data(), slot.Pix.size());
    return;
  }
  video::Fill(slot, {0, 0, slot.W, slot.H}, video::Color{0, 0, 0, 255});
  // The larger side is cropped and the smaller padded, evenly: a picture 300 wide in a slot 200
  // wide is read from x = 50, and one 200 wide in a slot of 300 is drawn at x = 50.
  const int w = std::min(picture.W, slot.W), h = std::min(picture.H, slot.H);
  video::Blit(slot, picture, (picture.W - w) / 2, (picture.H - h) / 2, w, h, (slot.W - w) / 2, (slot.H - h) / 2);
}

}  // namespace

std::expected<std::unique_ptr<Recorder>, common::Error> Recorder::Start(const RecorderOptions& options) {
  auto writer = Mp4Writer::Create(
      options.Path,
      Mp4Format{
          .Width = options.Width, .Height = options.Height, .Scale = options.Scale, .SampleRate = options.SampleRate});
  if (!writer) return std::unexpected(writer.error());
  return std::unique_ptr<Recorder>(new Recorder(options, std::move(*writer)));
}

Recorder::Recorder(const RecorderOptions& options, std::unique_ptr<Mp4Writer> writer)
    : options_(options), writer_(std::move(writer)), slots_(static_cast<size_t>(std::max(1, options.QueueTicks))) {
  for (Slot& slot : slots_) {
    slot.Picture = video::Image(options.Width, options.Height);
    slot.Samples.reserve(kSlotSamples);
  }
  // Started last, because Encode uses the slots and the writer at once.
  encoder_ = std::thread([this] { Encode(); });
}

Recorder::~Recorder() { (void)Finish(); }

bool Recorder::Push(const video::Image& picture, std::span<const int16_t> samples) {
  size_t tail = 0;
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || finishing_) return false;
    if (count_ == slots_.size()) {
      // count_ stays as it is, so Encode still writes the ticks already queued.
      stopped_ = true;
      problem_ = common::Error{.Message = "recording " + options_.Path +
                                          ": the encoder fell behind the game; the recording ends here"};
      changed_.notify_all();
      return false;
    }
    // With 4 slots, head_ 3 and count_ 2, tail is 5 % 4 = 1. Encode raises head_ and lowers count_
    // together, so tail stays right while the lock is released, provided one thread does all the
    // pushing.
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
  changed_.notify_one();
  return true;
}

void Recorder::Encode() {
  for (;;) {
    size_t at = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return count_ > 0 || finishing_ || stopped_; });
      // Stopped: what is queued is still written, then the file is ended.
      if (count_ == 0) return;
      at = head_;
    }
    // Read without the lock: the slot stays counted until the write is done, so Push cannot reuse
    // it.
    const Slot& slot = slots_[at];
    if (auto written = writer_->Write(slot.Picture, slot.Samples); !written) {
      Stop(written.error());
      return;
    }
    written_++;
    std::lock_guard lock(mutex_);
    head_ = (head_ + 1) % slots_.size();
    count_--;
  }
}

void Recorder::Stop(common::Error problem) {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  count_ = 0;
  // An earlier problem, such as a full queue, is kept as the first cause.
  if (!problem_) problem_ = std::move(problem);
}

std::expected<void, common::Error> Recorder::Finish() {
  {
    std::lock_guard lock(mutex_);
    if (finishing_) return {};
    finishing_ = true;
  }
  changed_.notify_all();
  // Joined without the lock, which Encode needs to finish its last ticks.
  if (encoder_.joinable()) encoder_.join();
  auto closed = writer_->Close();
  std::lock_guard lock(mutex_);
  if (problem_) return std::unexpected(*problem_);
  return closed;
}

std::optional<common::Error> Recorder::Problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

double Recorder::EncoderCpuSeconds() const {
  clockid_t clock{};
  // Once Finish has joined the thread there is no clock to ask, and the result is 0.
  if (!encoder_.joinable() || pthread_getcpuclockid(const_cast<std::thread&>(encoder_).native_handle(), &clock) != 0) {
    return 0;
  }
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace capture
