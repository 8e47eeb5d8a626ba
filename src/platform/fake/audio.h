#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform::fake {

class Audio;

// A player with no thread: whoever drives the loop calls Pump, which reads
// the source as the audio thread would.
class Player : public platform::AudioPlayer {
 public:
  Player(Audio& owner, AudioSource& src, int rate) : owner_(&owner), src_(&src), rate_(rate) {}
  ~Player() override;

  void SetBufferSize(std::chrono::nanoseconds d) override { Buffer = d; }
  void Play() override {
    if (!Closed) Playing = true;
  }
  void Pause() override { Playing = false; }
  bool IsPlaying() const override { return Playing; }
  void Close() override {
    Playing = false;
    Closed = true;
  }

  // Pulls `bytes` bytes from the source when playing; returns what it read.
  size_t Pump(size_t bytes);

  int Rate() const { return rate_; }
  // The buffer size in whole sample frames, as a sound device would take it.
  int64_t BufferFrames() const { return Buffer.count() * rate_ / 1000000000; }

  std::chrono::nanoseconds Buffer{0};
  bool Playing = false;
  bool Closed = false;
  bool Keep = true;               // append what is pulled to Captured
  std::vector<uint8_t> Captured;  // every byte pulled, when Keep is set
  uint64_t Pulled = 0;            // bytes pulled so far

 private:
  friend class Audio;
  Audio* owner_;
  AudioSource* src_;
  int rate_;
  std::vector<uint8_t> chunk_;
};

class AudioContext : public platform::AudioContext {
 public:
  AudioContext(Audio& owner, int rate) : owner_(&owner), rate_(rate) {}
  int SampleRate() const override { return rate_; }
  std::expected<std::unique_ptr<platform::AudioPlayer>, common::Error> CreatePlayer(AudioSource& src) override;

 private:
  Audio* owner_;
  int rate_;
};

// The fake sound output. Contexts get the rate they ask for; the latest player
// made is the one Pump feeds from.
class Audio : public platform::Audio {
 public:
  std::expected<std::unique_ptr<platform::AudioContext>, common::Error> OpenContext(int sampleRate) override;

  // Set to make OpenContext or CreatePlayer fail with this message.
  std::optional<std::string> FailContext;
  std::optional<std::string> FailPlayer;
  // Whether new players keep what they pull (see Player::Keep).
  bool Keep = true;

  // The latest player still alive, or nullptr.
  Player* Current = nullptr;

  // One tick's pull: rate / 60 sample frames from the current player.
  size_t PumpTick();
};

}  // namespace platform::fake
