#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "common/error.h"
#include "video/image.h"

namespace capture {

class Mp4Writer;

struct VideoOptions {
  std::string Path;  // the MP4 file to write
  int Width = 0;     // the picture's size when the recording starts; later
  int Height = 0;    // pictures of another size are centred in it on black
  int Scale = 3;     // each pixel becomes Scale by Scale
  int SampleRate = 48000;
  int QueueTicks = 120;  // ticks the encoder may fall behind before the recording stops
  // Wait for the encoder instead when it is that far behind: for a recording
  // made faster than real time, where nobody plays (raidline-headless --mp4).
  bool Wait = false;
};

// A video recording of the game, encoded on a thread of its own behind a
// bounded queue so that the game never waits for it. Each tick the game hands
// over its picture and its sound (Push); when the encoder falls further behind
// than the queue holds, or the file cannot be written, the recording stops
// there and the file written so far stays playable. The queue's slots are
// allocated when the recording starts; a tick only copies into one.
class VideoRecorder {
 public:
  // Opens the file and starts the encoder; fails when the file cannot be
  // made, or on a build without the video libraries.
  static std::expected<std::unique_ptr<VideoRecorder>, common::Error> Start(const VideoOptions& options);
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // Hands one tick over without waiting (unless Wait asks to). False once
  // the recording has stopped; Problem then says why.
  bool Push(const video::Image& picture, std::span<const int16_t> samples);
  // Waits for the encoder to take everything queued and ends the file.
  std::expected<void, common::Error> Finish();

  // Why the recording stopped before Finish, if it did.
  std::optional<common::Error> Problem() const;
  const std::string& Path() const { return options_.Path; }
  // The ticks written so far.
  int64_t Ticks() const { return written_.load(); }
  // CPU time the encoder thread has used, in seconds.
  double EncoderCpuSeconds() const;

 private:
  struct Slot {
    video::Image Picture;
    std::vector<int16_t> Samples;
  };

  VideoRecorder(const VideoOptions& options, std::unique_ptr<Mp4Writer> writer);
  void Encode();
  void Stop(common::Error problem);

  VideoOptions options_;
  std::unique_ptr<Mp4Writer> writer_;
  std::vector<Slot> slots_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  size_t head_ = 0;   // the oldest filled slot, which the encoder owns while count_ > 0
  size_t count_ = 0;  // filled slots
  bool finishing_ = false;
  bool stopped_ = false;
  std::optional<common::Error> problem_;
  std::atomic<int64_t> written_{0};
  std::thread encoder_;
};

}  // namespace capture
