#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/state_file.h"
#include "common/error.h"
#include "files/versioned_file.h"

namespace cabinet {

// Input recordings: everything that changed the machine, tick by tick, from
// a state it started in, so that playing it back on the same ROM set gives
// the same pictures and sound. The envelope of files/versioned_file.h with
// this magic; the data of version 2:
//
//   u32 n, then n bytes   the state the recording starts from (EncodeState)
//   records, in the order things happened, each a kind byte and its fields:
//     0x01 bank value     a switch bank (0 or 1) set to value
//     0x02                the machine reset
//     0x03 slot n state   a save state loaded (slot 0-9, 0xFF for a file
//                         named on the command line), the state as above
//     0x04 n text         a toast of n (at most 64) printable ASCII bytes
//     0x05                a coin: the coin pulse started (kCoinTicks ticks
//                         that run the machine with the controls)
//     0x10+f [in0 in1 in2] the end of a tick that ran f board frames (0 to
//                         kFastForwardFrames) with these input bytes, which
//                         are left out when f is 0
//     0x20                the end of a tick that stepped back one state
//                         through the rewind buffer
//
// What is left out changes nothing in the machine: the view, RAIDLINE+, the
// DIP screen's own state, the window. A tick counts a running coin pulse down
// when its In0 holds the coin line (bit 7) low, as the live tick did.
//
// Version 1 is the same without the coin record: a recording of it starts
// no pulse, and one in a state it loads runs out as above.
inline constexpr files::FileFormat kRecordingFormat{.Magic = "RAIDRECD", .Version = 2, .Noun = "recording"};

// The coin line's bit in In0, low while the pulse runs.
inline constexpr uint8_t kCoinBit = 0x80;

// The longest toast text a recording keeps.
inline constexpr size_t kMaxRecordedText = 64;

// Gathers a recording in memory, as it happens, and writes it at the end.
// Room for about an hour of play is reserved at the start; beyond that the
// buffer grows now and then.
class Recorder {
 public:
  Recorder(uint64_t romSet, const CabinetState& start);

  void Bank(int bank, uint8_t value);
  void Reset();
  // slot -1 for a state loaded from a file named on the command line.
  void Load(int slot, const CabinetState& state);
  void Say(std::string_view text);
  void Coin();
  void Frames(int count, const std::array<uint8_t, 3>& input);
  void Rewind();

  size_t Ticks() const { return ticks_; }
  // The whole file.
  std::vector<uint8_t> File() const;

 private:
  uint64_t romSet_;
  std::vector<uint8_t> data_;
  size_t ticks_ = 0;
};

// One thing that happened, as a recording gives it back.
enum class RecordedKind { kBank, kReset, kLoad, kSay, kCoin, kFrames, kRewind };
struct RecordedEvent {
  RecordedKind Kind = RecordedKind::kFrames;
  int Bank = 0;                                    // kBank: 0 or 1
  uint8_t Value = 0;                               // kBank
  int Slot = -1;                                   // kLoad: 0-9, or -1 for a file
  std::string_view Text;                           // kSay: valid while the Replay lives
  int Frames = 0;                                  // kFrames: board frames the tick ran
  std::array<uint8_t, 3> Input{0xFF, 0xFF, 0xFF};  // kFrames: In0, In1, In2
};

// A recording read back, checked whole before the first event is used.
class Replay {
 public:
  // Reads and checks the file at path for the ROM set romSet: its envelope,
  // the start state, every record and every state loaded in it. The error
  // says what is wrong and has a files::FileProblem code (or the system's
  // when the file cannot be read).
  static std::expected<Replay, common::Error> Read(const std::string& path, uint64_t romSet);
  // The same for the bytes of a whole file.
  static std::expected<Replay, common::Error> FromBytes(std::vector<uint8_t> file, uint64_t romSet);

  const CabinetState& Start() const { return start_; }
  // Ticks in the whole recording.
  size_t Ticks() const { return ticks_; }

  // The next event, false after the last. For kLoad the state is Loaded()
  // until the next call. Allocates nothing once the states loaded fit the
  // room of the first one.
  bool Next(RecordedEvent& event);
  const CabinetState& Loaded() const { return loaded_; }

 private:
  Replay() = default;
  // Reads the event at the reader's position; an error names what is wrong
  // with it.
  std::expected<void, common::Error> ReadEvent(common::ByteReader& in, RecordedEvent& event);

  std::vector<uint8_t> file_;
  uint32_t version_ = 0;  // of the file's format
  size_t at_ = 0;         // the next record's offset in file_
  size_t end_ = 0;        // where the records end in file_
  size_t ticks_ = 0;
  CabinetState start_;
  CabinetState loaded_;
};

}  // namespace cabinet
