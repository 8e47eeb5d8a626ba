// Save state files as anything at all. The first byte says how the rest is
// used: with bit 0 clear it is the whole file; with bit 0 set it is the data
// of a version-1 state, put in a good envelope so that the fuzzer works on
// the decoder rather than on the checksum. A state that is read must run a
// frame and come out of EncodeState as the same data again; one that is
// refused must say why and leave the target untouched.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "cabinet/state_file.h"
#include "machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const std::vector<uint8_t> file = (data[0] & 1) ? files::WrapFile(cabinet::kStateFormat, fuzz::kRomSet, rest)
                                                  : std::vector<uint8_t>(rest.begin(), rest.end());

  cabinet::CabinetState state;
  state.CoinTicks = 3;
  auto read = cabinet::ReadStateFile(file, fuzz::kRomSet, state);
  if (!read) {
    if (read.error().Message.empty() || state.CoinTicks != 3) std::abort();
    return 0;
  }

  std::vector<uint8_t> again;
  common::ByteWriter out(again);
  cabinet::EncodeState(state, out);
  const auto unwrapped = files::UnwrapFile(cabinet::kStateFormat, file, fuzz::kRomSet);
  if (!unwrapped || !std::equal(again.begin(), again.end(), unwrapped->Data.begin(), unwrapped->Data.end())) {
    std::abort();
  }

  static fuzz::Machine machine;
  machine.Board->Restore(state.Machine);
  machine.Tracker.Restore(state.Statistics, stats::Restoring::kGameAndLifetime);
  machine.Frame(0xFF, 0xFF, 0xFF);
  return 0;
}
