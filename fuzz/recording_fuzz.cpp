// Input recordings as anything at all. The first byte says how the rest is
// used, as for the state target: the whole file (of either version), or
// (bit 0 set) the data of a version-1 recording in a good envelope. A recording that is read is
// played on a small machine, its first eight ticks' frames included: every
// event it gives back must be one the checks let through.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "cabinet/cabinet.h"
#include "cabinet/recording.h"
#include "machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  std::vector<uint8_t> file = (data[0] & 1) ? files::WrapFile(cabinet::kRecordingFormatV1, fuzz::kRomSet, rest)
                                            : std::vector<uint8_t>(rest.begin(), rest.end());

  auto replay = cabinet::Replay::FromBytes(std::move(file), fuzz::kRomSet);
  if (!replay) {
    if (replay.error().Message.empty()) std::abort();
    return 0;
  }

  static fuzz::Machine machine;
  machine.Board->Restore(replay->Start().Machine);
  machine.Tracker.Restore(replay->Start().Statistics, stats::Restoring::kGameAndLifetime);
  cabinet::RecordedEvent event;
  size_t ticks = 0;
  int framesRun = 0;
  while (replay->Next(event)) {
    switch (event.Kind) {
      case cabinet::RecordedKind::kBank:
        if (event.Bank < 0 || event.Bank > 1) std::abort();
        (event.Bank == 0 ? machine.Board->Dsw1 : machine.Board->Dsw2) = event.Value;
        break;
      case cabinet::RecordedKind::kReset:
        machine.Board->Reset();
        break;
      case cabinet::RecordedKind::kLoad:
        if (event.Slot < -1 || event.Slot > 9) std::abort();
        machine.Board->Restore(replay->Loaded().Machine);
        break;
      case cabinet::RecordedKind::kSay:
      case cabinet::RecordedKind::kSayAtTickEnd:
        if (event.Text.size() > cabinet::kMaxRecordedText) std::abort();
        break;
      case cabinet::RecordedKind::kCoin:
        break;
      case cabinet::RecordedKind::kFrames:
        if (event.Frames < 0 || event.Frames > cabinet::kFastForwardFrames) std::abort();
        for (int f = 0; f < event.Frames && framesRun < 8; f++, framesRun++) {
          machine.Frame(event.Input[0], event.Input[1], event.Input[2]);
        }
        ticks++;
        break;
      case cabinet::RecordedKind::kRewind:
        ticks++;
        break;
    }
  }
  if (ticks != replay->Ticks()) std::abort();
  return 0;
}
