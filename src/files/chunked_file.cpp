/*
 * Writes and reads files that grow chunk by chunk under one running CRC-32. Create writes the
 * header and starts the checksum in crc_, Write adds a chunk's size, data and checksum, and Finish
 * flushes to the disk and closes. UnwrapChunks walks the bytes in the same order and works the
 * checksum out again from the header on. The two sides must therefore feed it alike: the header,
 * then each chunk's size and data, but not the stored checksums.
 */
#include "files/chunked_file.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/bytes.h"
#include "common/checksum.h"
#include "common/utf8_path.h"
#include "files/folder.h"
#include "files/small_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace files {

namespace {

// 0x01020304 becomes 04 03 02 01 whatever the machine's byte order; the fixed array keeps Write
// free of allocation.
std::array<uint8_t, 4> Little32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

common::Error SystemError(const char* op, const std::string& path, int err) {
  const std::error_code code(err, std::generic_category());  // an errno value, on every system
  return common::Error{.Message = std::string(op) + " " + path + ": " + code.message(), .Code = code};
}

// Flushes what the system holds of the file to the disk.
int SyncToDisk(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file));
#else
  return ::fsync(::fileno(file));
#endif
}

}  // namespace

std::expected<std::unique_ptr<ChunkedWriter>, common::Error> ChunkedWriter::Create(const std::string& path,
                                                                                   const FileFormat& format,
                                                                                   uint64_t romSet) {
  namespace fs = std::filesystem;
  if (path.empty()) return std::unexpected(SystemError("create", path, ENOENT));
  const fs::path file = common::Utf8Path(path);
  if (file.has_parent_path()) MakeFolder(common::Utf8String(file.parent_path()));
  // Decided by the owner's write bit alone: root may write anything, but a
  // user who took the bit away meant the program to leave the file alone.
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A file that does not exist yet, or whose status cannot be read, passes here and is left for
  // OpenFile to judge.
  if (!ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    return std::unexpected(SystemError("create", path, EACCES));
  }
  // Mode "wb" empties an existing file at once, so the refusal above has to come first.
  std::FILE* opened = OpenFile(path, "wb");
  if (!opened) return std::unexpected(SystemError("create", path, errno));
  // The writer owns the open file from here on, so an early return below closes it.
  std::unique_ptr<ChunkedWriter> writer(new ChunkedWriter(opened, path));

  std::vector<uint8_t> header;
  common::ByteWriter out(header);
  for (char c : format.Magic) out.U8(static_cast<uint8_t>(c));
  out.U32(format.Version);
  out.U64(romSet);
  // The header goes through Put so that crc_ already covers it when the first chunk is sealed.
  if (!writer->Put(header) || std::fflush(writer->file_) != 0) return std::unexpected(writer->Fail("write"));
  return writer;
}

ChunkedWriter::~ChunkedWriter() {
  if (file_) std::fclose(file_);
}

bool ChunkedWriter::Put(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return true;  // an empty chunk's data: nothing to write, and no pointer to write from
  crc_ = common::Crc32(bytes, crc_);
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

// A short write can leave errno at 0, which would read as success, so EIO stands in. Write and
// Finish clear errno first, to keep an older failure out of the message.
common::Error ChunkedWriter::Fail(const char* op) const { return SystemError(op, path_, errno != 0 ? errno : EIO); }

std::expected<void, common::Error> ChunkedWriter::Write(std::span<const uint8_t> data) {
  if (!file_) return std::unexpected(SystemError("write", path_, EBADF));
  errno = 0;
  const std::array<uint8_t, 4> size = Little32(static_cast<uint32_t>(data.size()));
  if (!Put(size) || !Put(data)) return std::unexpected(Fail("write"));
  // Taken after both Puts, so that it covers this chunk's size as well as its data.
  const std::array<uint8_t, 4> crc = Little32(crc_);
  // The checksum is no part of what the next one covers.
  if (std::fwrite(crc.data(), 1, crc.size(), file_) != crc.size()) return std::unexpected(Fail("write"));
  // Out of the program's hands: a crash from here on loses none of it.
  if (std::fflush(file_) != 0) return std::unexpected(Fail("write"));
  return {};
}

std::expected<void, common::Error> ChunkedWriter::Finish() {
  // A second call finds the file closed and succeeds; a Write after Finish gets EBADF instead.
  if (!file_) return {};
  errno = 0;
  std::expected<void, common::Error> result;
  if (std::fflush(file_) != 0) {
    result = std::unexpected(Fail("write"));
  } else if (SyncToDisk(file_) != 0) {
    result = std::unexpected(Fail("sync"));
  }
  // Closed even when the flush or the sync failed. fclose ends the stream whatever it returns, so
  // file_ is cleared either way and the destructor does not close it again; the first error is the
  // one reported.
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0 && result) result = std::unexpected(Fail("close"));
  return result;
}

std::expected<Chunked, common::Error> UnwrapChunks(const FileFormat& format, std::span<const uint8_t> file,
                                                   uint64_t romSet) {
  auto header = ReadHeader(format, file, kChunkedBytes);
  if (!header) return std::unexpected(std::move(header.error()));
  Chunked chunked;
  chunked.Version = header->Version;
  // ReadHeader has succeeded, so the file holds at least these 20 bytes.
  uint32_t crc = common::Crc32(file.first(kHeaderBytes));
  size_t at = kHeaderBytes;
  size_t needed = kChunkedBytes;  // the file's length were its next chunk whole
  while (at < file.size()) {
    common::ByteReader in(file.subspan(at));
    const uint32_t size = in.U32();
    // Kept for the message should no chunk be whole: a 70-byte file whose first chunk claims 100
    // bytes of data needs 20 + 8 + 100 = 128.
    needed = at + 8 + size_t{size};
    const std::span<const uint8_t> data = in.Bytes(size);
    const uint32_t sealed = in.U32();
    if (!in.Ok()) break;  // cut off while it was written
    crc = common::Crc32(file.subspan(at, 4 + size_t{size}), crc);
    // A mismatch refuses the whole file, the chunks already collected included; the message counts
    // chunks from 1.
    if (sealed != crc) {
      return std::unexpected(Problem(
          FileProblem::kDamaged, "the " + std::string(format.Noun) + " file is damaged: the checksum of its chunk " +
                                     std::to_string(chunked.Chunks.size() + 1) + " does not match"));
    }
    chunked.Chunks.push_back(data);
    at += 8 + size_t{size};
  }
  if (chunked.Chunks.empty()) return std::unexpected(CutShort(format, file.size(), needed));
  // Compared after at least one checksum has matched, since the header's ROM set is covered by it.
  if (header->RomSet != romSet) return std::unexpected(OtherRomSet(format, header->RomSet, romSet));
  // With one chunk of 10 bytes, at ends at 20 + 8 + 10 = 38, so a 45-byte file has 7 cut bytes; a
  // file that ends with a whole chunk has 0.
  chunked.CutBytes = file.size() - at;
  return chunked;
}

}  // namespace files
