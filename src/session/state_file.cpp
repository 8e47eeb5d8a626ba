/*
 * Turns a SessionState into the bytes of a save state file and back. EncodeState and DecodeState
 * handle the bare data and must keep the same order: board, statistics, coin pulse. WriteStateFile
 * and ReadStateFile add and check the envelope around it, which ties the file to a ROM set.
 */
#include "session/state_file.h"

#include <utility>

#include "session/ticks.h"

namespace session {

void EncodeState(const SessionState& state, common::ByteWriter& out) {
  board::EncodeSnapshot(state.Machine, out);
  stats::EncodeTrackerState(state.Statistics, out);
  out.U8(static_cast<uint8_t>(state.CoinTicks));
}

// Fills state part by part, so a failure can leave it half changed.
std::expected<void, common::Error> DecodeState(common::ByteReader& in, SessionState& state) {
  if (auto machine = board::DecodeSnapshot(in, state.Machine); !machine) return machine;
  if (!stats::DecodeTrackerState(in, state.Statistics)) {
    return std::unexpected(common::Error{.Message = "the statistics are in a state they cannot be in"});
  }
  state.CoinTicks = in.U8();
  // The byte is unsigned, so only the upper end needs a check: 4 passes, 5 is refused.
  if (!in.Ok() || state.CoinTicks > kCoinTicks) {
    return std::unexpected(common::Error{.Message = "the coin pulse is in a state it cannot be in"});
  }
  return {};
}

std::vector<uint8_t> StateFile(const SessionState& state, uint64_t romSet) {
  std::vector<uint8_t> file;
  file.reserve(8192);
  WriteStateFile(state, romSet, file);
  return file;
}

void WriteStateFile(const SessionState& state, uint64_t romSet, std::vector<uint8_t>& file) {
  files::StartFile(kStateFormat, romSet, file);
  common::ByteWriter out(file);
  EncodeState(state, out);
  files::FinishFile(file);
}

std::expected<void, common::Error> ReadStateFile(std::span<const uint8_t> file, uint64_t romSet, SessionState& state) {
  auto unwrapped = files::UnwrapFile(kStateFormat, file, romSet);
  // Envelope errors keep their own code; faults in the data become kDamaged below.
  if (!unwrapped) return std::unexpected(std::move(unwrapped.error()));
  // Decoded aside, so that a failure leaves state as it was.
  SessionState decoded;
  common::ByteReader in(unwrapped->Data);
  auto ok = DecodeState(in, decoded);
  if (ok && !in.AtEnd()) ok = std::unexpected(common::Error{.Message = "data follows the state"});
  if (!ok)
    return std::unexpected(
        files::Problem(files::FileProblem::kDamaged, "the state file is damaged: " + ok.error().Message));
  state = std::move(decoded);
  return {};
}

}  // namespace session
