/*
 * Keeps a play session as one block of bytes, a starting state followed by tagged records, and
 * turns such a block back into events. Recorder appends each record to its data as it happens, and
 * File wraps the result with the format and ROM set. Replay unwraps a file, decodes the start and
 * runs each record through ReadEvent once as a check. Next then walks the same bytes with the same
 * ReadEvent, one event per call. The writing and reading halves must therefore agree on every
 * record's layout and limits.
 */
#include "cabinet/recording.h"

#include <algorithm>
#include <utility>

#include "cabinet/cabinet.h"

namespace cabinet {

namespace {

// The kind bytes of the records (see recording.h).
constexpr uint8_t kBankRecord = 0x01;
constexpr uint8_t kResetRecord = 0x02;
constexpr uint8_t kLoadRecord = 0x03;
constexpr uint8_t kSayRecord = 0x04;
constexpr uint8_t kCoinRecord = 0x05;    // from version 2
// A count of 16 would give 0x20, the rewind kind, so counts must stay below that.
constexpr uint8_t kFramesRecord = 0x10;  // plus the number of frames
constexpr uint8_t kRewindRecord = 0x20;

// Stands in the slot byte for a negative slot, and reads back as -1.
constexpr uint8_t kFileSlot = 0xFF;

// About an hour of play at five bytes a tick.
constexpr size_t kReserveBytes = size_t{1} << 20;

// Writes a zero length, then the state, then patches in the real length, which is known only
// afterwards. The length leaves out its own four bytes: a 100-byte state grows the data by 104 and
// stores 100.
void PutState(const CabinetState& state, common::ByteWriter& out) {
  const size_t sizeAt = out.Size();
  out.U32(0);
  EncodeState(state, out);
  out.PatchU32(sizeAt, static_cast<uint32_t>(out.Size() - sizeAt - 4));
}

// A state with its length before it, which must match.
std::expected<void, common::Error> GetState(common::ByteReader& in, CabinetState& state) {
  const uint32_t size = in.U32();
  common::ByteReader part(in.Bytes(size));
  if (!in.Ok()) return std::unexpected(common::Error{.Message = "a state is cut short"});
  if (auto decoded = DecodeState(part, state); !decoded) return decoded;
  if (!part.AtEnd()) return std::unexpected(common::Error{.Message = "a state is longer than its data"});
  return {};
}

// Bytes above 0x7F fail whether char is signed or not: they are either negative or greater than
// 0x7E.
bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

Recorder::Recorder(uint64_t romSet, const CabinetState& start) : romSet_(romSet) {
  // Spares reallocations during play; a longer recording still grows as usual.
  data_.reserve(kReserveBytes);
  common::ByteWriter out(data_);
  PutState(start, out);
}

// The reader accepts only banks 0 and 1. Bank 1 set to 0x3C becomes the bytes 01 01 3C.
void Recorder::Bank(int bank, uint8_t value) {
  common::ByteWriter out(data_);
  out.U8(kBankRecord);
  out.U8(static_cast<uint8_t>(bank));
  out.U8(value);
}

void Recorder::Reset() { data_.push_back(kResetRecord); }

// The whole state goes into the recording, so playback does not depend on what a slot holds later.
void Recorder::Load(int slot, const CabinetState& state) {
  common::ByteWriter out(data_);
  out.U8(kLoadRecord);
  out.U8(slot >= 0 ? static_cast<uint8_t>(slot) : kFileSlot);
  PutState(state, out);
}

void Recorder::Say(std::string_view text) {
  // The reader refuses longer texts, and the length has to fit its single byte.
  text = text.substr(0, kMaxRecordedText);
  common::ByteWriter out(data_);
  out.U8(kSayRecord);
  out.U8(static_cast<uint8_t>(text.size()));
  for (char c : text) out.U8(static_cast<uint8_t>(Printable(c) ? c : '?'));
}

void Recorder::Coin() { data_.push_back(kCoinRecord); }

// Two frames are written as 0x12 and three input bytes. A tick without frames is the lone byte
// 0x10, yet it still counts as a tick.
void Recorder::Frames(int count, const std::array<uint8_t, 3>& input) {
  data_.push_back(static_cast<uint8_t>(kFramesRecord + count));
  if (count > 0) data_.insert(data_.end(), input.begin(), input.end());
  ticks_++;
}

void Recorder::Rewind() {
  data_.push_back(kRewindRecord);
  ticks_++;
}

std::vector<uint8_t> Recorder::File() const { return files::WrapFile(kRecordingFormat, romSet_, data_); }

std::expected<Replay, common::Error> Replay::Read(const std::string& path, uint64_t romSet) {
  auto bytes = ReadBinaryFile(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto replay = FromBytes(std::move(*bytes), romSet);
  // Only errors in the contents get the path put before them here; a failed read is passed on as
  // it came.
  if (!replay) replay.error().Message = path + ": " + replay.error().Message;
  return replay;
}

std::expected<Replay, common::Error> Replay::FromBytes(std::vector<uint8_t> file, uint64_t romSet) {
  Replay replay;
  // The bytes move into the replay before unwrapping, because the unwrapped data is a view into
  // them and the offsets below are measured from their start.
  replay.file_ = std::move(file);
  auto unwrapped = files::UnwrapFile(kRecordingFormat, replay.file_, romSet);
  if (!unwrapped) return std::unexpected(std::move(unwrapped.error()));
  // Must be set before any record is read, since ReadEvent decides by it whether coin records
  // exist.
  replay.version_ = unwrapped->Version;
  auto damaged = [](const std::string& what) {
    return std::unexpected(files::Problem(files::FileProblem::kDamaged, "the recording is damaged: " + what));
  };

  const std::span<const uint8_t> data = unwrapped->Data;
  common::ByteReader in(data);
  if (auto start = GetState(in, replay.start_); !start) return damaged("its start: " + start.error().Message);
  const size_t dataAt = static_cast<size_t>(data.data() - replay.file_.data());
  // Playback starts right after the starting state. Positions are kept as offsets, not pointers,
  // so they stay valid when the replay is moved.
  replay.at_ = dataAt + in.Position();
  replay.end_ = dataAt + data.size();

  // Every record is read once now, so that playing it back cannot fail.
  RecordedEvent event;
  while (!in.AtEnd()) {
    // Taken before the read, so an error names the byte where the record begins, counted within
    // the unwrapped data and not the file.
    const size_t at = in.Position();
    if (auto read = replay.ReadEvent(in, event); !read) {
      return damaged(read.error().Message + " at byte " + std::to_string(at));
    }
    // Matches the recorder, where only Frames and Rewind advance the tick count; banks, resets,
    // loads, toasts and coins fall between ticks.
    if (event.Kind == RecordedKind::kFrames || event.Kind == RecordedKind::kRewind) replay.ticks_++;
  }
  return replay;
}

// Returns false at the end and leaves the event untouched.
bool Replay::Next(RecordedEvent& event) {
  if (at_ >= end_) return false;
  common::ByteReader in(std::span<const uint8_t>(file_).subspan(at_, end_ - at_));
  // Checked whole when it was read: this cannot fail.
  (void)ReadEvent(in, event);
  // The reader began at this record, so its position is the record's length.
  at_ += in.Position();
  return true;
}

std::expected<void, common::Error> Replay::ReadEvent(common::ByteReader& in, RecordedEvent& event) {
  auto bad = [](std::string what) { return std::unexpected(common::Error{.Message = std::move(what)}); };
  const uint8_t kind = in.U8();
  // Clears what an earlier record left, such as its text or input.
  event = RecordedEvent{};
  switch (kind) {
    case kBankRecord:
      event.Kind = RecordedKind::kBank;
      event.Bank = in.U8();
      event.Value = in.U8();
      if (!in.Ok()) return bad("a switch bank record is cut short");
      if (event.Bank > 1) return bad("a switch bank record names bank " + std::to_string(event.Bank));
      return {};
    case kResetRecord:
      event.Kind = RecordedKind::kReset;
      return {};
    case kLoadRecord: {
      event.Kind = RecordedKind::kLoad;
      const uint8_t slot = in.U8();
      if (!in.Ok()) return bad("a state load record is cut short");
      if (slot > 9 && slot != kFileSlot) return bad("a state load record names slot " + std::to_string(slot));
      event.Slot = slot == kFileSlot ? -1 : slot;
      // The state lands in loaded_, not in the event, and the next load record overwrites it.
      if (auto state = GetState(in, loaded_); !state) return bad("a loaded state: " + state.error().Message);
      return {};
    }
    case kSayRecord: {
      event.Kind = RecordedKind::kSay;
      const uint8_t length = in.U8();
      const std::span<const uint8_t> text = in.Bytes(length);
      if (!in.Ok()) return bad("a toast record is cut short");
      // These are the limits Recorder::Say keeps: it cuts the text and replaces unprintable
      // characters with '?'.
      if (length > kMaxRecordedText ||
          !std::all_of(text.begin(), text.end(), [](uint8_t c) { return Printable(static_cast<char>(c)); })) {
        return bad("a toast record holds no toast");
      }
      // A view, not a copy: it must not outlive the bytes it was read from.
      event.Text = std::string_view(reinterpret_cast<const char*>(text.data()), text.size());
      return {};
    }
    case kRewindRecord:
      event.Kind = RecordedKind::kRewind;
      return {};
    case kCoinRecord:
      // Leaving the switch here leads to the range check below, where 0x05 is under 0x10 and is
      // refused as unknown.
      if (version_ < 2) break;  // unknown to version 1
      event.Kind = RecordedKind::kCoin;
      return {};
    default:
      break;
  }
  if (kind < kFramesRecord || kind > kFramesRecord + kFastForwardFrames) {
    return bad(in.Ok() ? "an unknown record " + std::to_string(kind) : "a record is cut short");
  }
  event.Kind = RecordedKind::kFrames;
  event.Frames = kind - kFramesRecord;
  // A tick of zero frames has no input bytes after it, so Input keeps its reset value.
  if (event.Frames > 0) {
    for (uint8_t& v : event.Input) v = in.U8();
    if (!in.Ok()) return bad("a tick record is cut short");
  }
  return {};
}

}  // namespace cabinet
