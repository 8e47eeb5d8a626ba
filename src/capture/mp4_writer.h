#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "common/error.h"
#include "video/image.h"

namespace capture {

// What an MP4 recording holds: pictures of one size, one per tick at 60 a
// second, enlarged by a whole factor with every pixel kept sharp, and the
// machine's stereo sound.
struct Mp4Format {
  int Width = 0;  // of the pictures handed over, before enlarging
  int Height = 0;
  int Scale = 3;
  int SampleRate = 48000;
};

// Writes an MP4 file: H.264 in yuv420p at exactly 60 frames a second, and
// AAC in stereo at the machine's sample rate carrying its samples as they
// are. The file is fragmented (a self-contained piece every second), so that
// it stays playable up to the last whole second when writing stops early, on
// a full disk for example. Single-threaded; the VideoRecorder runs it on its own
// thread.
class Mp4Writer {
 public:
  static std::expected<std::unique_ptr<Mp4Writer>, common::Error> Create(const std::string& path,
                                                                         const Mp4Format& format);
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  // One tick: its picture (Width by Height) and its samples, interleaved
  // left and right.
  std::expected<void, common::Error> Write(const video::Image& picture, std::span<const int16_t> samples);
  // Flushes the encoders and ends the file. After a failed Write, it ends
  // what can still be ended.
  std::expected<void, common::Error> Close();

  struct Codecs;

 private:
  explicit Mp4Writer(std::unique_ptr<Codecs> codecs);
  std::unique_ptr<Codecs> codecs_;
};

}  // namespace capture
