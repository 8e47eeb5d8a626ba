// Save state files as anything at all. The first byte says how the rest is
// used: with bit 0 clear it is the whole file; with bit 0 set it is the data
// of a version-1 state, put in a good envelope so that the fuzzer works on
// the decoder rather than on the checksum. A state that is read must come out
// of EncodeState as the same data again, load into a running session and run
// a frame there; one that is refused must say why and leave the target
// untouched.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/memfile.h"
#include "machine.h"
#include "session/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const std::vector<uint8_t> file = (data[0] & 1) ? files::WrapFile(session::kStateFormat, fuzz::kRomSet, rest)
                                                  : std::vector<uint8_t>(rest.begin(), rest.end());

  session::SessionState state;
  state.CoinTicks = 3;
  auto read = session::ReadStateFile(file, fuzz::kRomSet, state);
  if (!read) {
    if (read.error().Message.empty() || state.CoinTicks != 3) std::abort();
    return 0;
  }

  std::vector<uint8_t> again;
  common::ByteWriter out(again);
  session::EncodeState(state, out);
  const auto unwrapped = files::UnwrapFile(session::kStateFormat, file, fuzz::kRomSet);
  if (!unwrapped || !std::equal(again.begin(), again.end(), unwrapped->Data.begin(), unwrapped->Data.end())) {
    std::abort();
  }

  static fuzz::Machine machine(session::SessionOptions{.Rewind = false});
  const fuzz::MemFile stored(file);
  if (!machine.Session->Load(stored.Path(), -1)) std::abort();
  machine.Frame(0xFF, 0xFF, 0xFF);
  return 0;
}
