#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio.h"

namespace cabinet {

// The queue between the board's sound, produced one frame at a time on the
// game-loop thread, and the audio player, which pulls bytes on a thread of its
// own. It bounds the delay by dropping the oldest samples when the player
// falls behind, and plays silence when it runs dry, so neither side ever
// waits for the other. The audio player reads it as its AudioSource.
//
// Values are left and right interleaved, nominally -1.0 to +1.0. The player
// receives signed 16-bit little-endian stereo: 4 bytes per frame, left first.
//
// lock_ is the only lock in the program and guards only the queued values,
// the limit and the volume. The storage is sized once, when the ring is made,
// for the largest limit it may be given; Write, Read, SetLimit and SetVolume
// allocate nothing.
class AudioRing : public platform::AudioSource {
 public:
  // limit: the most values kept queued (the Cabinet keeps the player's buffer
  // and 180 ms more: by default 24000 values, 250 ms of stereo at 48000 Hz).
  // One value more can stay queued when a write leaves an odd excess, since
  // frames are dropped whole.
  explicit AudioRing(size_t limit) : AudioRing(limit, limit) {}
  // The same with room for a limit of up to maxLimit values, for SetLimit.
  AudioRing(size_t limit, size_t maxLimit);

  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;

  // Appends the values (normally whole stereo frames), then, when more than
  // the limit are queued, drops the oldest excess rounded down to an even
  // count so that left and right stay paired. Game-loop thread.
  void Write(std::span<const float> samples);

  // Fills dest with size/4 stereo frames, taking each frame's two values from
  // the front of the queue, or silence when fewer than two are queued. Each
  // value is multiplied by the volume, then scaled by 30000 and truncated
  // toward zero. Returns the bytes written (dest's size rounded down to a
  // multiple of 4); the rest of dest is left untouched. Never blocks waiting
  // for data and never ends the stream. Audio thread.
  size_t Read(std::span<uint8_t> dest) override;

  // The number of values queued now.
  size_t Queued() const;

  // The most values kept queued.
  size_t Limit() const;
  // Changes the limit (held to the largest the ring was made for) and drops
  // the oldest whole frames over it at once.
  void SetLimit(size_t limit);

  // The gain Read applies to every value, from 0 (silence: every value
  // reads as 0) to 1 (the values as written, exactly).
  float Volume() const;
  void SetVolume(float gain);

 private:
  mutable std::mutex lock_;
  // A circular buffer: count_ values starting at index start_, wrapping at
  // buffer_.size(). It holds the largest limit + 1 values, the most a write
  // can leave queued.
  std::vector<float> buffer_;
  size_t start_ = 0;
  size_t count_ = 0;
  size_t limit_;
  float volume_ = 1;  // the gain Read applies
};

}  // namespace cabinet
