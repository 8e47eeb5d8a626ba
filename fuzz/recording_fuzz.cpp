// Input recordings as anything at all. The first byte says how the rest is
// used, as for the state target: the whole file (of either version), or
// (bit 0 set) the data of a version-1 recording in a good envelope. Every
// event a recording that is read gives back must be one the checks let
// through, and a session plays it through its own replay loop, its first
// ticks at least: what the session refuses, the reader refused too.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/memfile.h"
#include "machine.h"
#include "session/recording.h"

namespace {

// Ticks the session plays of each recording, so that a long one costs no
// more than a short one.
constexpr size_t kTicksPlayed = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  std::vector<uint8_t> file = (data[0] & 1) ? files::WrapFile(session::kRecordingFormatV1, fuzz::kRomSet, rest)
                                            : std::vector<uint8_t>(rest.begin(), rest.end());
  const fuzz::MemFile stored(file);

  auto replay = session::Replay::FromBytes(std::move(file), fuzz::kRomSet);
  if (!replay) {
    if (replay.error().Message.empty()) std::abort();
    return 0;
  }
  session::RecordedEvent event;
  size_t ticks = 0;
  while (replay->Next(event)) {
    switch (event.Kind) {
      case session::RecordedKind::kBank:
        if (event.Bank < 0 || event.Bank > 1) std::abort();
        break;
      case session::RecordedKind::kLoad:
        if (event.Slot < -1 || event.Slot > 9) std::abort();
        break;
      case session::RecordedKind::kSay:
      case session::RecordedKind::kSayAtTickEnd:
        if (event.Text.size() > session::kMaxRecordedText) std::abort();
        break;
      case session::RecordedKind::kFrames:
        if (event.Frames < 0 || event.Frames > session::kFastForwardFrames) std::abort();
        ticks++;
        break;
      case session::RecordedKind::kRewind:
        ticks++;
        break;
      default:
        break;
    }
  }
  if (ticks != replay->Ticks()) std::abort();

  fuzz::Machine machine(session::SessionOptions{.ReplayPath = stored.Path()});
  if (!machine.Session) std::abort();
  size_t played = 0;
  while (played < kTicksPlayed && machine.Session->PlayTick()) {
    machine.EndTick();
    played++;
  }
  if (played < kTicksPlayed && played != replay->Ticks()) std::abort();
  return 0;
}
