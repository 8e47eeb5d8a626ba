/*
 * Stands in for a sound device without a thread: the Audio object remembers the latest player, and
 * PumpTick pulls one tick of sound through it. Contexts and players point back to that Audio
 * object, so it must outlive them.
 */
#include "platform/fake/audio.h"

namespace platform::fake {

Player::~Player() {
  // An older player that goes away must not clear the pointer to a newer one.
  if (owner_ && owner_->Current == this) owner_->Current = nullptr;
}

size_t Player::Pump(size_t bytes) {
  if (!Playing || Closed) return 0;
  chunk_.resize(bytes);
  size_t n = src_->Read(chunk_);
  // Keeps the insert below inside the chunk even if the source reports more than it was offered.
  if (n > bytes) n = bytes;
  if (Keep) Captured.insert(Captured.end(), chunk_.begin(), chunk_.begin() + n);
  Pulled += n;
  return n;
}

std::expected<std::unique_ptr<platform::AudioPlayer>, common::Error> AudioContext::CreatePlayer(AudioSource& src) {
  if (owner_->FailPlayer) return std::unexpected(common::Error{.Message = *owner_->FailPlayer});
  auto p = std::make_unique<Player>(*owner_, src, rate_);
  p->Keep = owner_->Keep;
  owner_->Current = p.get();
  return p;
}

std::expected<std::unique_ptr<platform::AudioContext>, common::Error> Audio::OpenContext(int sampleRate) {
  if (FailContext) return std::unexpected(common::Error{.Message = *FailContext});
  return std::make_unique<AudioContext>(*this, sampleRate);
}

size_t Audio::PumpTick() {
  if (!Current) return 0;
  // Four bytes per stereo frame: at 48000 Hz a tick pulls 800 frames, 3200 bytes. The division
  // comes first, so the pull is always whole frames.
  return Current->Pump(static_cast<size_t>(Current->Rate() / 60) * 4);
}

}  // namespace platform::fake
