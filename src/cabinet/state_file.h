#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "board/snapshot.h"
#include "common/bytes.h"
#include "common/error.h"
#include "files/versioned_file.h"
#include "stats/tracker.h"

namespace cabinet {

// The cabinet between two ticks, as far as it changes what the machine does
// or what the statistics count: the whole board, what the statistics tracker
// has seen, and the coin pulse still to run. A save state holds one, the
// rewind buffer one per tick, an input recording the one it starts from.
struct CabinetState {
  board::Snapshot Machine;
  stats::TrackerState Statistics;
  int CoinTicks = 0;  // ticks the coin line stays low
};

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

// The most a save state or an input recording may hold. A state is about 5
// KiB; a recording grows by a few bytes a tick and 5 KiB a state load.
inline constexpr size_t kMaxBinaryFileBytes = size_t{256} << 20;

// The data part of a state, as above, written and read. Decoding checks
// that the state is one the cabinet can run from; a failure names the part.
void EncodeState(const CabinetState& state, common::ByteWriter& out);
std::expected<void, common::Error> DecodeState(common::ByteReader& in, CabinetState& state);

// A whole save state file for the ROM set romSet, and the state read back
// from one. Reading checks everything before it fills state: the envelope
// (files::UnwrapFile), then the data, which must end where the file says.
// Errors have a files::FileProblem code and say what is wrong.
std::vector<uint8_t> StateFile(const CabinetState& state, uint64_t romSet);
std::expected<void, common::Error> ReadStateFile(std::span<const uint8_t> file, uint64_t romSet, CabinetState& state);

// The bytes of a binary file at a UTF-8 path: nothing but an error naming the
// file when it is missing (the code no_such_file_or_directory), in a folder
// that cannot be looked into (the system's code and reason), not a regular
// file, unreadable or larger than kMaxBinaryFileBytes.
std::expected<std::vector<uint8_t>, common::Error> ReadBinaryFile(const std::string& path);
// Writes a binary file atomically, as the settings are written, creating its
// folder first.
std::expected<void, common::Error> WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cabinet
