#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "common/error.h"

namespace platform {

// Where a player takes its sound from: signed 16-bit little-endian stereo,
// 4 bytes per sample frame, left first. Read is called on the player's own
// thread; it fills as much of dest as it likes, in whole frames, and returns
// the number of bytes written. It must not block waiting for data.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual size_t Read(std::span<uint8_t> dest) = 0;
};

// A stream that pulls from an AudioSource on a thread of its own while it
// plays. Created paused.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  // How much sound the player keeps queued ahead of the speaker; the player
  // rounds the duration to whole sample frames at its rate.
  virtual void SetBufferSize(std::chrono::nanoseconds d) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual bool IsPlaying() const = 0;
  // Stops the stream for good: once Close returns, the source is never read
  // again and may be destroyed.
  virtual void Close() = 0;
};

// An audio output at one sample rate, two channels.
class AudioContext {
 public:
  virtual ~AudioContext() = default;
  // Sample frames per second.
  virtual int SampleRate() const = 0;
  // A paused player over src; src must outlive the player or its Close.
  virtual std::expected<std::unique_ptr<AudioPlayer>, common::Error> CreatePlayer(AudioSource& src) = 0;
};

// The sound output of the platform.
class Audio {
 public:
  virtual ~Audio() = default;
  // Opens an output at the given rate (sample frames per second). The error
  // is meant for the user: the sound output's own reason.
  virtual std::expected<std::unique_ptr<AudioContext>, common::Error> OpenContext(int sampleRate) = 0;
};

}  // namespace platform
