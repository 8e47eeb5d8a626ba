/*
 * Writes input recordings in chunks as play goes, and reads them back checked whole. The
 * Recorder's methods append records to one shared buffer, which EndTick hands to the file every
 * kChunkTicks ticks and Finish empties at the end. A tick's calls must keep their order: what came
 * before its frames, then Frames or Rewind, then toasts said at its end, then EndTick. On the way
 * back, FromBytes unwraps the file and passes each record through ReadEvent once; Next later runs
 * the same ReadEvent over the same bytes.
 */
#include "session/recording.h"

#include <algorithm>
#include <utility>

#include "files/binary_file.h"
#include "session/state_file.h"
#include "session/ticks.h"

namespace session {

namespace {

// The kind bytes of the records (see recording.h).
constexpr uint8_t kBankRecord = 0x01;
constexpr uint8_t kResetRecord = 0x02;
constexpr uint8_t kLoadRecord = 0x03;
constexpr uint8_t kSayRecord = 0x04;
constexpr uint8_t kSayAtTickEndRecord = 0x05;  // version 2 on
constexpr uint8_t kCoinRecord = 0x06;          // version 2 on
constexpr uint8_t kFramesRecord = 0x10;        // plus the number of frames
constexpr uint8_t kRewindRecord = 0x20;

constexpr uint8_t kFileSlot = 0xFF;

// A chunk's records: a second of fast-forward is 300 bytes, a state loaded
// about 5 KiB; beyond this the buffer grows now and then.
constexpr size_t kChunkReserve = size_t{64} << 10;

// The length goes out as 0 and is patched once the state's size is known; the 4 taken off is the
// length field itself. With sizeAt 2 and a state of 5000 bytes, Size() ends at 5006, and 5006 - 2
// - 4 = 5000 is stored.
void PutState(const SessionState& state, common::ByteWriter& out) {
  const size_t sizeAt = out.Size();
  out.U32(0);
  EncodeState(state, out);
  out.PatchU32(sizeAt, static_cast<uint32_t>(out.Size() - sizeAt - 4));
}

// A state with its length before it, which must match.
std::expected<void, common::Error> GetState(common::ByteReader& in, SessionState& state) {
  const uint32_t size = in.U32();
  // A reader over just these bytes keeps a bad state from eating into the records after it, and
  // lets AtEnd show whether length and state agree.
  common::ByteReader part(in.Bytes(size));
  if (!in.Ok()) return std::unexpected(common::Error{.Message = "a state is cut short"});
  if (auto decoded = DecodeState(part, state); !decoded) return decoded;
  if (!part.AtEnd()) return std::unexpected(common::Error{.Message = "a state is longer than its data"});
  return {};
}

bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::expected<std::unique_ptr<Recorder>, common::Error> Recorder::Create(const std::string& path, uint64_t romSet,
                                                                         const SessionState& start) {
  auto cannot = [&](const common::Error& error) {
    return std::unexpected(
        common::Error{.Message = "cannot write the input recording: " + error.Message, .Code = error.Code});
  };
  auto file = files::ChunkedWriter::Create(path, kRecordingFormat, romSet);
  if (!file) return cannot(file.error());
  std::unique_ptr<Recorder> recorder(new Recorder(std::move(*file)));
  common::ByteWriter out(recorder->chunk_);
  PutState(start, out);
  // The start goes out at once: the file plays from the first tick on.
  if (auto written = recorder->WriteChunk(); !written) return cannot(written.error());
  return recorder;
}

Recorder::Recorder(std::unique_ptr<files::ChunkedWriter> file) : file_(std::move(file)) {
  chunk_.reserve(kChunkReserve);
}

void Recorder::Bank(int bank, uint8_t value) {
  common::ByteWriter out(chunk_);
  out.U8(kBankRecord);
  out.U8(static_cast<uint8_t>(bank));
  out.U8(value);
}

void Recorder::Reset() { chunk_.push_back(kResetRecord); }

void Recorder::Load(int slot, const SessionState& state) {
  common::ByteWriter out(chunk_);
  out.U8(kLoadRecord);
  out.U8(slot >= 0 ? static_cast<uint8_t>(slot) : kFileSlot);
  PutState(state, out);
}

void Recorder::Say(std::string_view text) {
  // Cut to 64 bytes, the length fits its one byte and passes the same limit in ReadEvent. Each
  // unprintable byte becomes one '?', so the length holds; a two-byte UTF-8 letter turns into two
  // of them.
  text = text.substr(0, kMaxRecordedText);
  common::ByteWriter out(chunk_);
  out.U8(tickEnded_ ? kSayAtTickEndRecord : kSayRecord);
  out.U8(static_cast<uint8_t>(text.size()));
  for (char c : text) out.U8(static_cast<uint8_t>(Printable(c) ? c : '?'));
}

void Recorder::Coin() { chunk_.push_back(kCoinRecord); }

// The count rides in the kind byte: 2 frames give 0x12 and three input bytes, 0 gives 0x10 alone.
// It must lie in 0 to kFastForwardFrames, or ReadEvent will not take the record for a tick.
// tickEnded_ stays set until EndTick, so a Say in between gets the tick-end kind.
void Recorder::Frames(int count, const std::array<uint8_t, 3>& input) {
  chunk_.push_back(static_cast<uint8_t>(kFramesRecord + count));
  if (count > 0) chunk_.insert(chunk_.end(), input.begin(), input.end());
  ticks_++;
  tickEnded_ = true;
}

void Recorder::Rewind() {
  chunk_.push_back(kRewindRecord);
  ticks_++;
  tickEnded_ = true;
}

// chunkTicks_ counts calls of this method, so a chunk ends on a whole tick: calls 1 to 59 leave
// the records in the buffer, the 60th writes them and counting starts again at 0.
std::expected<void, common::Error> Recorder::EndTick() {
  tickEnded_ = false;
  if (++chunkTicks_ < kChunkTicks) return {};
  return WriteChunk();
}

// The buffer is emptied even when the write fails, so those records are not tried again; clear
// keeps the vector's room for the next chunk.
std::expected<void, common::Error> Recorder::WriteChunk() {
  auto written = file_->Write(chunk_);
  chunk_.clear();
  chunkTicks_ = 0;
  return written;
}

std::expected<void, common::Error> Recorder::Finish() {
  std::expected<void, common::Error> written;
  // Records can be held with no tick counted, such as a toast after the last EndTick, hence the
  // second test. The file is finished even after a failed write, and the write's error is the one
  // returned.
  if (chunkTicks_ > 0 || !chunk_.empty()) written = WriteChunk();
  auto finished = file_->Finish();
  return written ? finished : written;
}

std::expected<Replay, common::Error> Replay::Read(const std::string& path, uint64_t romSet) {
  auto bytes = files::ReadBinaryFile(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto replay = FromBytes(std::move(*bytes), romSet);
  if (!replay) replay.error().Message = path + ": " + replay.error().Message;
  return replay;
}

std::expected<std::span<const uint8_t>, common::Error> Replay::JoinChunks(uint64_t romSet) {
  auto chunked = files::UnwrapChunks(kRecordingFormat, file_, romSet);
  if (!chunked) return std::unexpected(std::move(chunked.error()));
  // Copying front to back is right even where source and target overlap. Chunks of 100 and 60
  // bytes end up at 0 to 99 and 100 to 159; file_ keeps its length, and what lies past the
  // returned span is leftover.
  size_t size = 0;
  for (const std::span<const uint8_t> chunk : chunked->Chunks) {
    // Each chunk lies further on in file_ than where it goes.
    std::copy(chunk.begin(), chunk.end(), file_.begin() + static_cast<std::ptrdiff_t>(size));
    size += chunk.size();
  }
  cutBytes_ = chunked->CutBytes;
  return std::span<const uint8_t>(file_).first(size);
}

std::expected<Replay, common::Error> Replay::FromBytes(std::vector<uint8_t> file, uint64_t romSet) {
  Replay replay;
  replay.file_ = std::move(file);
  auto header = files::ReadHeader(kRecordingFormat, replay.file_, files::kChunkedBytes);
  if (!header) return std::unexpected(std::move(header.error()));
  replay.version_ = header->Version;
  std::span<const uint8_t> data;
  if (replay.version_ == 1) {
    auto unwrapped = files::UnwrapFile(kRecordingFormatV1, replay.file_, romSet);
    if (!unwrapped) return std::unexpected(std::move(unwrapped.error()));
    data = unwrapped->Data;
  } else {
    auto joined = replay.JoinChunks(romSet);
    if (!joined) return std::unexpected(std::move(joined.error()));
    data = *joined;
  }
  auto damaged = [](const std::string& what) {
    return std::unexpected(files::Problem(files::FileProblem::kDamaged, "the recording is damaged: " + what));
  };

  common::ByteReader in(data);
  if (auto start = GetState(in, replay.start_); !start) return damaged("its start: " + start.error().Message);
  // Offsets into file_ still hold when the Replay is moved out to the caller. dataAt is 0 for
  // version 2, whose chunks were joined at the front, and the place of the envelope's data for
  // version 1.
  const size_t dataAt = static_cast<size_t>(data.data() - replay.file_.data());
  replay.at_ = dataAt + in.Position();
  replay.end_ = dataAt + data.size();

  // Every record is read once now, so that playing it back cannot fail.
  RecordedEvent event;
  bool atTickEnd = false;  // the record before ended a tick, or was said at its end
  while (!in.AtEnd()) {
    // Counted from the start of the unwrapped data, start state included, not from the start of
    // the file.
    const size_t at = in.Position();
    if (auto read = replay.ReadEvent(in, event); !read) {
      return damaged(read.error().Message + " at byte " + std::to_string(at));
    }
    const bool tick = event.Kind == RecordedKind::kFrames || event.Kind == RecordedKind::kRewind;
    if (event.Kind == RecordedKind::kSayAtTickEnd && !atTickEnd) {
      return damaged("a toast of a tick's end follows no tick at byte " + std::to_string(at));
    }
    // Toasts may follow one another after a tick: Frames, 0x05, 0x05 passes, while Frames, 0x06,
    // 0x05 is refused because the coin clears the flag.
    atTickEnd = tick || event.Kind == RecordedKind::kSayAtTickEnd;
    if (tick) replay.ticks_++;
  }
  return replay;
}

bool Replay::Next(RecordedEvent& event) {
  if (at_ >= end_) return false;
  common::ByteReader in(std::span<const uint8_t>(file_).subspan(at_, end_ - at_));
  // Checked whole when it was read: this cannot fail.
  (void)ReadEvent(in, event);
  // The reader began at at_, so its position is the size of this record: a tick with input moves
  // at_ on by 4, a reset by 1.
  at_ += in.Position();
  return true;
}

// Looks at the kind byte without moving at_, so a record of another kind stays for the following
// Next.
bool Replay::NextAtTickEnd(RecordedEvent& event) {
  if (at_ >= end_ || file_[at_] != kSayAtTickEndRecord) return false;
  return Next(event);
}

std::expected<void, common::Error> Replay::ReadEvent(common::ByteReader& in, RecordedEvent& event) {
  auto bad = [](std::string what) { return std::unexpected(common::Error{.Message = std::move(what)}); };
  const uint8_t kind = in.U8();
  // Fields the record does not set keep their defaults, so a tick of 0 frames reports its input as
  // 0xFF.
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
      if (auto state = GetState(in, loaded_); !state) return bad("a loaded state: " + state.error().Message);
      return {};
    }
    case kSayAtTickEndRecord:
    case kSayRecord: {
      // In version 1 the byte 0x05 leaves the switch and is refused below as unknown, being under
      // kFramesRecord.
      if (kind == kSayAtTickEndRecord && version_ < 2) break;
      event.Kind = kind == kSayRecord ? RecordedKind::kSay : RecordedKind::kSayAtTickEnd;
      const uint8_t length = in.U8();
      const std::span<const uint8_t> text = in.Bytes(length);
      if (!in.Ok()) return bad("a toast record is cut short");
      if (length > kMaxRecordedText ||
          !std::all_of(text.begin(), text.end(), [](uint8_t c) { return Printable(static_cast<char>(c)); })) {
        return bad("a toast record holds no toast");
      }
      event.Text = std::string_view(reinterpret_cast<const char*>(text.data()), text.size());
      return {};
    }
    case kRewindRecord:
      event.Kind = RecordedKind::kRewind;
      return {};
    case kCoinRecord:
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
  if (event.Frames > 0) {
    for (uint8_t& v : event.Input) v = in.U8();
    if (!in.Ok()) return bad("a tick record is cut short");
  }
  return {};
}

}  // namespace session
