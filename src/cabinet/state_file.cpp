/*
 * Turns a CabinetState into the bytes of a save state file and back, and reads and writes whole
 * binary files for that purpose. StateFile encodes the parts and wraps them in the envelope;
 * ReadStateFile undoes this in reverse, unwrapping first and decoding second. EncodeState and
 * DecodeState must agree on the order and width of each part, since the data carries no field
 * names.
 */
#include "cabinet/state_file.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "cabinet/cabinet.h"
#include "common/utf8_path.h"
#include "files/atomic_file.h"
#include "files/folder.h"
#include "files/small_file.h"

namespace cabinet {

namespace fs = std::filesystem;

void EncodeState(const CabinetState& state, common::ByteWriter& out) {
  board::EncodeSnapshot(state.Machine, out);
  stats::EncodeTrackerState(state.Statistics, out);
  out.U8(static_cast<uint8_t>(state.CoinTicks));
}

std::expected<void, common::Error> DecodeState(common::ByteReader& in, CabinetState& state) {
  // Decodes straight into state, so a failure in a later part leaves the earlier ones already
  // replaced. A caller that needs the old state must pass a spare one.
  if (auto machine = board::DecodeSnapshot(in, state.Machine); !machine) return machine;
  if (!stats::DecodeTrackerState(in, state.Statistics)) {
    return std::unexpected(common::Error{.Message = "the statistics are in a state they cannot be in"});
  }
  state.CoinTicks = in.U8();
  // Ok is tested after the last read, so data that ends before the coin byte fails here too.
  if (!in.Ok() || state.CoinTicks > kCoinTicks) {
    return std::unexpected(common::Error{.Message = "the coin pulse is in a state it cannot be in"});
  }
  return {};
}

std::vector<uint8_t> StateFile(const CabinetState& state, uint64_t romSet) {
  std::vector<uint8_t> data;
  data.reserve(8192);
  common::ByteWriter out(data);
  EncodeState(state, out);
  return files::WrapFile(kStateFormat, romSet, data);
}

std::expected<void, common::Error> ReadStateFile(std::span<const uint8_t> file, uint64_t romSet, CabinetState& state) {
  auto unwrapped = files::UnwrapFile(kStateFormat, file, romSet);
  // Passed on with its own code, which lets LoadSlot tell another ROM set or a newer version from
  // damage.
  if (!unwrapped) return std::unexpected(std::move(unwrapped.error()));
  // Decoded aside, so that a failure leaves state as it was.
  CabinetState decoded;
  common::ByteReader in(unwrapped->Data);
  auto ok = DecodeState(in, decoded);
  if (ok && !in.AtEnd()) ok = std::unexpected(common::Error{.Message = "data follows the state"});
  if (!ok)
    return std::unexpected(
        files::Problem(files::FileProblem::kDamaged, "the state file is damaged: " + ok.error().Message));
  state = std::move(decoded);
  return {};
}

std::expected<std::vector<uint8_t>, common::Error> ReadBinaryFile(const std::string& path) {
  // A file that is not there is told apart from a folder that cannot be
  // looked into, which says why (permission denied, a loop of links).
  std::error_code ec;
  const bool there = fs::exists(common::Utf8Path(path), ec);
  // A missing file leaves ec clear, so a set ec means the look itself failed.
  if (ec) return std::unexpected(common::Error{.Message = path + ": cannot be read: " + ec.message(), .Code = ec});
  if (!there) {
    return std::unexpected(common::Error{.Message = path + ": no such file",
                                         .Code = std::make_error_code(std::errc::no_such_file_or_directory)});
  }
  const std::optional<std::string> text = files::ReadSmallFile(path, kMaxBinaryFileBytes);
  if (!text) {
    return std::unexpected(
        common::Error{.Message = path + ": cannot be read (not a regular file, not readable, or larger than " +
                                 std::to_string(kMaxBinaryFileBytes >> 20) + " MiB)",
                      .Code = std::make_error_code(std::errc::io_error)});
  }
  return std::vector<uint8_t>(text->begin(), text->end());
}

std::expected<void, common::Error> WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes) {
  files::MakeFolder(common::Utf8String(common::Utf8Path(path).parent_path()));
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return files::WriteFileAtomic(path, view, 0644);
}

}  // namespace cabinet
