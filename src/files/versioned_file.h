#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/error.h"

namespace files {

// The envelope of the program's binary files (save states, input
// recordings): what kind of file it is, which version of its format, which
// ROM set it belongs to, the data, and a checksum over all of it, so that a
// cut, damaged, foreign, newer or misplaced file is told apart before any of
// its data is used. All numbers little-endian:
//
//   offset  size  field
//        0     8  magic: eight ASCII characters naming the kind of file
//        8     4  format version, from 1
//       12     8  the ROM set's identity (assets::Identity)
//       20     4  data size n
//       24     n  data, in the kind's own layout for that version
//     24+n     4  CRC-32 (common::Crc32) of bytes 0 to 24+n-1
//
// The header's layout (its first 20 bytes) is the same in every version and
// in the chunked envelope of files/chunked_file.h, so a later program can
// always tell an older file, and this one a newer file, by its version.

// One kind of file: its magic, the newest version this program writes and
// reads, and what a message calls it ("state", "recording").
struct FileFormat {
  std::string_view Magic;  // eight characters
  uint32_t Version;
  std::string_view Noun;
};

inline constexpr size_t kHeaderBytes = 20;  // magic, version, ROM set
inline constexpr size_t kEnvelopeHeaderBytes = 24;
inline constexpr size_t kEnvelopeBytes = kEnvelopeHeaderBytes + 4;

// Why a file was refused: the code of the error UnwrapFile returns, in
// ProblemCategory().
enum class FileProblem {
  kTruncated = 1,  // shorter than its header says, or than a header
  kForeign,        // the magic of another kind of file, or none
  kNewer,          // a format version newer than this program reads
  kDamaged,        // the checksum, a size or the data does not hold together
  kOtherRomSet,    // made on another ROM set
};
const std::error_category& ProblemCategory();
std::error_code ProblemCode(FileProblem problem);
// An error with that code and message.
common::Error Problem(FileProblem problem, std::string message);

// The magic, version and ROM set that begin a file of either envelope.
struct FileHeader {
  uint32_t Version = 0;
  uint64_t RomSet = 0;
};

// Reads the header of file and checks its magic (kForeign, however short the
// file) and its version (kNewer, or kDamaged for 0); a file too short for it
// is kTruncated, the message giving `smallest`, the fewest bytes a whole file
// of its envelope holds. The ROM set is left to the caller, to compare once
// the checksum has vouched for it.
std::expected<FileHeader, common::Error> ReadHeader(const FileFormat& format, std::span<const uint8_t> file,
                                                    size_t smallest);
// The errors of a file of size bytes that needed `needed`, and of one made on
// another ROM set, as UnwrapFile words them.
common::Error CutShort(const FileFormat& format, size_t size, size_t needed);
common::Error OtherRomSet(const FileFormat& format, uint64_t fileRomSet, uint64_t romSet);

// The whole file for data.
std::vector<uint8_t> WrapFile(const FileFormat& format, uint64_t romSet, std::span<const uint8_t> data);

// The same file written in place, around data the caller appends itself:
// StartFile empties file and writes the header, the caller appends the data
// (common::ByteWriter), FinishFile writes its size and the checksum. The
// vector keeps its room from one file to the next, so that a caller who
// writes file after file into the same one allocates nothing (a libretro
// front end's run-ahead saves a state at every frame).
void StartFile(const FileFormat& format, uint64_t romSet, std::vector<uint8_t>& file);
void FinishFile(std::vector<uint8_t>& file);

// What a good file holds: its version (1 to format.Version) and its data, a
// view into the bytes given to UnwrapFile.
struct Unwrapped {
  uint32_t Version = 0;
  std::span<const uint8_t> Data;
};

// Checks a whole file against format and the running ROM set, in the order
// that names the first thing wrong: its magic, its version, its length, its
// checksum, its ROM set. The error's code is a FileProblem and its message
// says what is wrong in words ("the state file is cut short: 100 of 5156
// bytes"), without the file's name.
std::expected<Unwrapped, common::Error> UnwrapFile(const FileFormat& format, std::span<const uint8_t> file,
                                                   uint64_t romSet);

}  // namespace files
