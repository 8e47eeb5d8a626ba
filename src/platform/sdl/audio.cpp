#include "platform/sdl/audio.h"

#include <cmath>
#include <cstring>
#include <span>
#include <string>

namespace platform::sdl {

namespace {

common::Error SdlError(std::string_view what) {
  return common::Error{.Message = std::string(what) + ": " + SDL_GetError()};
}

int FramesFor(std::chrono::nanoseconds d, int rate) {
  double f = std::round(double(d.count()) * rate / 1e9);
  return f < 1 ? 1 : f > 65535 ? 65535 : int(f);  // SDL counts a buffer in 16 bits
}

}  // namespace

std::expected<std::unique_ptr<Player>, common::Error> Player::Open(int rate, AudioSource& src) {
  std::unique_ptr<Player> p(new Player(rate, src));
  if (!p->OpenDevice(FramesFor(kDefaultAudioBuffer, rate))) {
    return std::unexpected(SdlError("cannot open the sound device"));
  }
  return p;
}

Player::~Player() { Close(); }

bool Player::OpenDevice(int frames) {
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = Uint16(frames);
  want.callback = &Player::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Rate, format, channels and buffer are all ours: where the hardware wants
  // something else SDL converts and re-buffers in between. (Letting the device
  // pick its own buffer size also makes SDL 2.26 free a bad pointer when such
  // a device is closed.)
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) return false;
  dev_ = dev;
  frames_ = have.samples;
  SDL_PauseAudioDevice(dev_, playing_ ? 0 : 1);
  return true;
}

void SDLCALL Player::Fill(void* self, Uint8* stream, int len) {
  auto* p = static_cast<Player*>(self);
  size_t n = p->src_->Read(std::span<uint8_t>(stream, size_t(len)));
  // Whatever the source left unfilled plays as silence.
  if (n < size_t(len)) std::memset(stream + n, 0, size_t(len) - n);
}

void Player::SetBufferSize(std::chrono::nanoseconds d) {
  if (dev_ == 0) return;
  int frames = FramesFor(d, rate_);
  if (frames == frames_) return;
  int old = frames_;
  SDL_CloseAudioDevice(dev_);  // waits for a running callback to finish
  dev_ = 0;
  if (!OpenDevice(frames)) OpenDevice(old);
}

void Player::Play() {
  if (dev_ == 0) return;
  playing_ = true;
  SDL_PauseAudioDevice(dev_, 0);
}

void Player::Pause() {
  playing_ = false;
  if (dev_ != 0) SDL_PauseAudioDevice(dev_, 1);
}

void Player::Close() {
  playing_ = false;
  if (dev_ == 0) return;
  SDL_CloseAudioDevice(dev_);  // after this the callback never runs again
  dev_ = 0;
}

std::expected<std::unique_ptr<platform::AudioPlayer>, common::Error> AudioContext::CreatePlayer(AudioSource& src) {
  auto p = Player::Open(rate_, src);
  if (!p) return std::unexpected(p.error());
  return std::unique_ptr<platform::AudioPlayer>(std::move(*p));
}

Audio::~Audio() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::expected<std::unique_ptr<platform::AudioContext>, common::Error> Audio::OpenContext(int sampleRate) {
  if (sampleRate <= 0) {
    return std::unexpected(common::Error{.Message = "invalid sample rate " + std::to_string(sampleRate)});
  }
  if (!started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::unexpected(SdlError("cannot start the sound output"));
    started_ = true;
  }
  return std::make_unique<AudioContext>(sampleRate);
}

}  // namespace platform::sdl
