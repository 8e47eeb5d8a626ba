/*
 * Keeps the newest states in a ring: Push moves newest_ on, StepBack moves it back.
 */
#include "session/rewind.h"

namespace session {

RewindBuffer::RewindBuffer(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) { slots_.reserve(capacity_); }

SessionState& RewindBuffer::Push() {
  newest_ = count_ == 0 ? 0 : (newest_ + 1) % capacity_;
  if (newest_ == slots_.size()) slots_.emplace_back();
  if (count_ < capacity_) count_++;
  return slots_[newest_];
}

const SessionState* RewindBuffer::StepBack() {
  if (count_ <= 1) return nullptr;
  // Adding capacity_ first avoids going below 0: index 0 steps to capacity_ - 1.
  newest_ = (newest_ + capacity_ - 1) % capacity_;
  count_--;
  return &slots_[newest_];
}

}  // namespace session
