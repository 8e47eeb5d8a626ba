#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "files/versioned_file.h"

namespace files {

// The chunked envelope: a binary file written as it grows (an input
// recording), so that a crash, a kill or a power cut leaves all of it but
// the chunk being written. The header of files/versioned_file.h, then
// chunks to the end of the file; all numbers little-endian:
//
//   offset  size  field
//        0     8  magic
//        8     4  format version
//       12     8  the ROM set's identity
//       20        chunks, each:
//                   4  data size n
//                   n  data
//                   4  CRC-32 of every byte of the file before it, the
//                      checksums of earlier chunks left out
//
// Each checksum carries on from the one before, so it vouches for the header
// and for every chunk in its place. A file cut off anywhere reads as the
// chunks before the cut; a whole chunk whose checksum does not match is
// damage.

// The least a file in this envelope holds: its header and one empty chunk.
inline constexpr size_t kChunkedBytes = kHeaderBytes + 8;

// Writes a file in the chunked envelope. Each chunk is handed to the system
// with a plain write as it is sealed, where a crash of the program no longer
// reaches it; only Finish flushes the file to the disk.
class ChunkedWriter {
 public:
  // Creates the file at path, its folder first, or empties the one there, and
  // writes the header. Refused, with an error that names the step ("create",
  // "write"), the file and the system's reason, when it cannot be written; a
  // file without its owner's write bit is refused too, whoever the program
  // runs as, as files::WriteFileAtomic refuses it.
  static std::expected<std::unique_ptr<ChunkedWriter>, common::Error> Create(const std::string& path,
                                                                             const FileFormat& format, uint64_t romSet);
  ChunkedWriter(const ChunkedWriter&) = delete;
  ChunkedWriter& operator=(const ChunkedWriter&) = delete;
  // Closes the file without flushing it to the disk.
  ~ChunkedWriter();

  // Seals data as the next chunk and hands it to the system. Allocates
  // nothing. After an error the file is left as it is: its whole chunks
  // still read.
  std::expected<void, common::Error> Write(std::span<const uint8_t> data);
  // Flushes the file to the disk and closes it; nothing is written after.
  std::expected<void, common::Error> Finish();

  const std::string& Path() const { return path_; }

 private:
  ChunkedWriter(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  // Writes bytes and keeps them in the running checksum.
  bool Put(std::span<const uint8_t> bytes);
  common::Error Fail(const char* op) const;

  std::FILE* file_;
  std::string path_;
  uint32_t crc_ = 0;  // of the file so far, checksums left out
};

// What a good file in the chunked envelope holds.
struct Chunked {
  uint32_t Version = 0;
  // The data of each whole chunk, in order: views into the bytes given.
  std::vector<std::span<const uint8_t>> Chunks;
  // Bytes after the last whole chunk: a chunk cut off as it was written.
  size_t CutBytes = 0;
};

// Checks a file in the chunked envelope against format and the running ROM
// set: its magic and version (ReadHeader), every whole chunk's checksum, its
// ROM set. A file without one whole chunk is kTruncated; the error's code is
// a FileProblem, its message says what is wrong without the file's name.
std::expected<Chunked, common::Error> UnwrapChunks(const FileFormat& format, std::span<const uint8_t> file,
                                                   uint64_t romSet);

}  // namespace files
