#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "files/chunked_file.h"
#include "files/versioned_file.h"
#include "session/state.h"

namespace session {

// Input recordings: everything that changed the machine, tick by tick, from
// a state it started in, so that playing it back on the same ROM set gives
// the same pictures and sound, with this magic.
//
// Version 2 is in the chunked envelope of files/chunked_file.h, written as
// play goes: the first chunk holds the start state, each later one the
// records of whole ticks (a second of play, or what was left at the end).
// The data of the chunks, one after the other, is a stream of records as in
// version 1, and two more kinds of record:
//     0x05 n text         a toast said at the end of the tick before it,
//                         after its frames ran (a video recording started or
//                         ended), in the same form as 0x04
//     0x06                a coin: the coin pulse started (kCoinTicks ticks
//                         that run the machine with the controls)
// A file cut off plays up to its last whole chunk.
//
// Version 1 is in the envelope of files/versioned_file.h (its size first and
// its checksum last), written whole when the program ended; it is still read.
// Its data:
//
//   u32 n, then n bytes   the state the recording starts from (EncodeState)
//   records, in the order things happened, each a kind byte and its fields:
//     0x01 bank value     a switch bank (0 or 1) set to value
//     0x02                the machine reset
//     0x03 slot n state   a save state loaded (slot 0-9, 0xFF for a file
//                         named on the command line), the state as above
//     0x04 n text         a toast of n (at most 64) printable ASCII bytes
//     0x10+f [in0 in1 in2] the end of a tick that ran f board frames (0 to
//                         kFastForwardFrames) with these input bytes, which
//                         are left out when f is 0
//     0x20                the end of a tick that stepped back one state
//                         through the rewind buffer
//
// What is left out changes nothing in the machine: the view, RAIDLINE+, the
// DIP screen's own state, the window. A tick counts a running coin pulse down
// when its In0 holds the coin line (bit 7) low, as the live tick did; a
// recording of version 1, which has no coin record, starts no pulse, and one
// in a state it loads runs out so.
inline constexpr files::FileFormat kRecordingFormat{.Magic = "RAIDRECD", .Version = 2, .Noun = "recording"};
// Version 1, whose files are one whole envelope.
inline constexpr files::FileFormat kRecordingFormatV1{.Magic = "RAIDRECD", .Version = 1, .Noun = "recording"};

// The longest toast text a recording keeps.
inline constexpr size_t kMaxRecordedText = 64;
// Ticks of records in a chunk: at least once a second the file gets what
// was played.
inline constexpr int kChunkTicks = 60;

// Writes a recording as it happens: the start at once, then a chunk of
// records every kChunkTicks ticks, each handed to the system with a plain
// write (no flush to the disk on the tick's path), so that a crash, a kill
// or a power cut loses a second of play at most.
class Recorder {
 public:
  // Creates the file at path (and its folder) and writes the start. Refused
  // when it cannot be written: the error names the file and the reason.
  static std::expected<std::unique_ptr<Recorder>, common::Error> Create(const std::string& path, uint64_t romSet,
                                                                        const SessionState& start);

  void Bank(int bank, uint8_t value);
  void Reset();
  // slot -1 for a state loaded from a file named on the command line.
  void Load(int slot, const SessionState& state);
  // A toast; one said after the tick's Frames or Rewind is recorded as said
  // at the tick's end.
  void Say(std::string_view text);
  void Coin();
  void Frames(int count, const std::array<uint8_t, 3>& input);
  void Rewind();
  // The tick is over: every kChunkTicks ticks its records go to the file.
  // Allocates nothing. An error: the file could not be written, and the
  // recording has ended with the chunks written before.
  std::expected<void, common::Error> EndTick();
  // Writes the records still held, flushes the file to the disk and closes
  // it; nothing more goes into it.
  std::expected<void, common::Error> Finish();

  size_t Ticks() const { return ticks_; }
  const std::string& Path() const { return file_->Path(); }

 private:
  explicit Recorder(std::unique_ptr<files::ChunkedWriter> file);
  std::expected<void, common::Error> WriteChunk();

  std::unique_ptr<files::ChunkedWriter> file_;
  std::vector<uint8_t> chunk_;  // the records since the last chunk; room reserved once
  int chunkTicks_ = 0;          // ticks in chunk_
  bool tickEnded_ = false;      // the tick's Frames or Rewind is recorded
  size_t ticks_ = 0;
};

// One thing that happened, as a recording gives it back.
// kSayAtTickEnd is a toast said after the frames of the tick before it.
enum class RecordedKind { kBank, kReset, kLoad, kSay, kSayAtTickEnd, kCoin, kFrames, kRewind };
struct RecordedEvent {
  RecordedKind Kind = RecordedKind::kFrames;
  int Bank = 0;                                    // kBank: 0 or 1
  uint8_t Value = 0;                               // kBank
  int Slot = -1;                                   // kLoad: 0-9, or -1 for a file
  std::string_view Text;                           // kSay, kSayAtTickEnd: valid while the Replay lives
  int Frames = 0;                                  // kFrames: board frames the tick ran
  std::array<uint8_t, 3> Input{0xFF, 0xFF, 0xFF};  // kFrames: In0, In1, In2
};

// A recording read back, checked whole before the first event is used.
class Replay {
 public:
  // Reads and checks the file at path for the ROM set romSet: its envelope,
  // the start state, every record and every state loaded in it. A file of
  // version 2 cut off as it was written plays up to its last whole chunk
  // (CutBytes says how much is left out). The error says what is wrong and
  // has a files::FileProblem code (or the system's when the file cannot be
  // read).
  static std::expected<Replay, common::Error> Read(const std::string& path, uint64_t romSet);
  // The same for the bytes of a whole file.
  static std::expected<Replay, common::Error> FromBytes(std::vector<uint8_t> file, uint64_t romSet);

  const SessionState& Start() const { return start_; }
  // Ticks in the whole recording.
  size_t Ticks() const { return ticks_; }
  // Bytes after the last whole chunk, left out: the file was cut off.
  size_t CutBytes() const { return cutBytes_; }

  // The next event, false after the last. For kLoad the state is Loaded()
  // until the next call. Allocates nothing once the states loaded fit the
  // room of the first one.
  bool Next(RecordedEvent& event);
  // The next event when it is a toast said at the end of the tick just
  // played (kSayAtTickEnd), false otherwise.
  bool NextAtTickEnd(RecordedEvent& event);
  const SessionState& Loaded() const { return loaded_; }

 private:
  Replay() = default;
  // Reads the event at the reader's position; an error names what is wrong
  // with it.
  std::expected<void, common::Error> ReadEvent(common::ByteReader& in, RecordedEvent& event);

  // The records of a version 2 file, its chunks' data moved together to the
  // front of file_; their offsets.
  std::expected<std::span<const uint8_t>, common::Error> JoinChunks(uint64_t romSet);

  std::vector<uint8_t> file_;
  uint32_t version_ = 0;  // of the file's format
  size_t cutBytes_ = 0;
  size_t at_ = 0;   // the next record's offset in file_
  size_t end_ = 0;  // where the records end in file_
  size_t ticks_ = 0;
  SessionState start_;
  SessionState loaded_;
};

}  // namespace session
