#pragma once

#include <cstddef>
#include <vector>

#include "session/state.h"

namespace session {

// The last minute of play, one session state per tick that changed the
// machine, newest last; when full, each new state takes the oldest one's
// place. Its newest entry is the machine as it stands, so stepping back
// drops that one and hands out the one before. The storage is reserved
// once, when the buffer is made, and filled as play goes on: Push and
// StepBack allocate nothing.
class RewindBuffer {
 public:
  explicit RewindBuffer(size_t capacity);

  // The slot the next state goes into, now the newest: a new one while
  // there is room, else the oldest one's. The caller fills it.
  SessionState& Push();
  // Drops the newest state and returns the one before it, now the newest;
  // nullptr, dropping nothing, when only one is kept: the oldest stays.
  const SessionState* StepBack();

  size_t Size() const { return count_; }
  size_t Capacity() const { return capacity_; }
  // The memory the buffer holds when full.
  size_t Bytes() const { return capacity_ * sizeof(SessionState); }

 private:
  std::vector<SessionState> slots_;  // reserved to capacity_, grown up to it
  size_t capacity_;
  size_t newest_ = 0;  // index of the newest state
  size_t count_ = 0;   // states kept
};

}  // namespace session
