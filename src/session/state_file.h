#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "common/bytes.h"
#include "common/error.h"
#include "files/versioned_file.h"
#include "session/state.h"

namespace session {

// Save state files: the envelope of files/versioned_file.h with this magic.
// The data of version 1, in this order:
//   the board         board::EncodeSnapshot: main CPU, the RAMs, PPIs, input
//                     bytes and switch banks, sound CPU, sound RAM, both AY
//                     chips, the sound latches, the mixer's running state,
//                     the video latches, the frame counters, the undrained
//                     samples
//   the statistics    stats::EncodeTrackerState: the current game's and the
//                     lifetime counters, the score and the ship's state
//   the coin pulse    1 byte, 0 to kCoinTicks
inline constexpr files::FileFormat kStateFormat{.Magic = "RAIDSNAP", .Version = 1, .Noun = "state"};

// The data part of a state, as above, written and read. Decoding checks
// that the state is one the machine can run from; a failure names the part.
void EncodeState(const SessionState& state, common::ByteWriter& out);
std::expected<void, common::Error> DecodeState(common::ByteReader& in, SessionState& state);

// A whole save state file for the ROM set romSet, and the state read back
// from one. Reading checks everything before it fills state: the envelope
// (files::UnwrapFile), then the data, which must end where the file says.
// Errors have a files::FileProblem code and say what is wrong.
std::vector<uint8_t> StateFile(const SessionState& state, uint64_t romSet);
// The same file written into file (emptied first, its room kept: once it has
// room for a state, writing one allocates nothing).
void WriteStateFile(const SessionState& state, uint64_t romSet, std::vector<uint8_t>& file);
std::expected<void, common::Error> ReadStateFile(std::span<const uint8_t> file, uint64_t romSet, SessionState& state);

}  // namespace session
