/*
 * Reads and writes whole binary files as byte vectors, adding to the text-oriented helpers a size
 * limit, errors that name the file, and creation of the folder before an atomic write.
 */
#include "files/binary_file.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/utf8_path.h"
#include "files/atomic_file.h"
#include "files/folder.h"
#include "files/small_file.h"

namespace files {

namespace fs = std::filesystem;

std::expected<std::vector<uint8_t>, common::Error> ReadBinaryFile(const std::string& path) {
  // A file that is not there is told apart from a folder that cannot be
  // looked into, which says why (permission denied, a loop of links).
  std::error_code ec;
  // With ec passed, a missing file yields false and leaves ec clear, so ec must be tested before
  // the result.
  const bool there = fs::exists(common::Utf8Path(path), ec);
  if (ec) return std::unexpected(common::Error{.Message = path + ": cannot be read: " + ec.message(), .Code = ec});
  if (!there) {
    return std::unexpected(common::Error{.Message = path + ": no such file",
                                         .Code = std::make_error_code(std::errc::no_such_file_or_directory)});
  }
  const std::optional<std::string> text = ReadSmallFile(path, kMaxBinaryFileBytes);
  if (!text) {
    // The empty optional carries no cause, so the message lists the candidates; the shift turns
    // bytes into MiB, 268435456 >> 20 = 256.
    return std::unexpected(
        common::Error{.Message = path + ": cannot be read (not a regular file, not readable, or larger than " +
                                 std::to_string(kMaxBinaryFileBytes >> 20) + " MiB)",
                      .Code = std::make_error_code(std::errc::io_error)});
  }
  return std::vector<uint8_t>(text->begin(), text->end());
}

std::expected<void, common::Error> WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes) {
  // If the folder is still missing afterwards, WriteFileAtomic reports it as a "create" error.
  MakeFolder(common::Utf8String(common::Utf8Path(path).parent_path()));
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return WriteFileAtomic(path, view, 0644);
}

}  // namespace files
