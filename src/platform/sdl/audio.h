#pragma once

#include <SDL.h>

#include "platform/audio.h"

namespace platform::sdl {

// A sound device at the context's rate, signed 16-bit stereo, whose callback
// (on SDL's audio thread) pulls straight from the source. The device's
// buffer is the player's buffer: SDL asks for that many frames at a time.
class Player : public platform::AudioPlayer {
 public:
  // Opens the device paused; the error is SDL's text.
  static std::expected<std::unique_ptr<Player>, common::Error> Open(int rate, AudioSource& src);
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Reopens the device with a buffer of d, rounded to whole frames; a device
  // that will not reopen keeps its old buffer.
  void SetBufferSize(std::chrono::nanoseconds d) override;
  void Play() override;
  void Pause() override;
  bool IsPlaying() const override { return playing_; }
  void Close() override;

  // The buffer the device granted, in sample frames.
  int BufferFrames() const { return frames_; }
  // The rate the device runs at.
  int Rate() const { return rate_; }

 private:
  Player(int rate, AudioSource& src) : rate_(rate), src_(&src) {}
  bool OpenDevice(int frames);
  static void SDLCALL Fill(void* self, Uint8* stream, int len);

  int rate_;
  AudioSource* src_;
  SDL_AudioDeviceID dev_ = 0;
  int frames_ = 0;
  bool playing_ = false;
};

class AudioContext : public platform::AudioContext {
 public:
  explicit AudioContext(int rate) : rate_(rate) {}
  int SampleRate() const override { return rate_; }
  std::expected<std::unique_ptr<platform::AudioPlayer>, common::Error> CreatePlayer(AudioSource& src) override;

 private:
  int rate_;
};

// SDL's audio subsystem, started with the first context (so a machine without
// sound fails there, with SDL's reason) and stopped with this object.
class Audio : public platform::Audio {
 public:
  Audio() = default;
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  std::expected<std::unique_ptr<platform::AudioContext>, common::Error> OpenContext(int sampleRate) override;

 private:
  bool started_ = false;
};

// The buffer a player asks its device for, when nobody says otherwise.
inline constexpr std::chrono::milliseconds kDefaultAudioBuffer{70};

}  // namespace platform::sdl
