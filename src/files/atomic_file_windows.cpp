// Saving on Windows: the same promise as on POSIX systems (a reader finds the
// old file or the new one whole), through a temporary file beside the target
// that MoveFileExW puts in its place. What a Windows file keeps instead of
// permission bits is its read-only attribute, which refuses a save as the
// missing owner write bit does elsewhere.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "common/utf8_path.h"
#include "files/atomic_file.h"
#include "files/log.h"

namespace files {

namespace {

// The system's reason as the C library words it where there is a word for
// it, so that messages read alike on every system ("Permission denied").
std::error_code ErrorCode(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return std::make_error_code(std::errc::permission_denied);
    case ERROR_WRITE_PROTECT:
      return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return std::make_error_code(std::errc::file_exists);
    case ERROR_DIRECTORY:
      return std::make_error_code(std::errc::is_a_directory);
    case ERROR_FILENAME_EXCED_RANGE:
      return std::make_error_code(std::errc::filename_too_long);
    default:
      return std::error_code(static_cast<int>(err), std::system_category());
  }
}

common::Error Fail(std::string_view op, const std::string& path, std::error_code code) {
  return common::Error{.Message = std::string(op) + " " + path + ": " + code.message(), .Code = code};
}

common::Error Fail(std::string_view op, const std::string& path, DWORD err) { return Fail(op, path, ErrorCode(err)); }

std::wstring Wide(const std::string& path) { return common::Utf8Path(path).wstring(); }

// Writes all of bytes to an open file and flushes it to the disk; the
// failing step's name and the system's error, or nothing.
std::optional<std::pair<const char*, DWORD>> WriteAndFlush(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return std::pair("write", GetLastError());
    bytes.remove_prefix(written);
  }
  if (!FlushFileBuffers(file)) return std::pair("sync", GetLastError());
  return std::nullopt;
}

// Rewrites the existing file at path itself, for a folder that takes no new
// file.
std::expected<void, common::Error> WriteInPlace(const std::string& path, std::string_view bytes) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::unexpected(Fail("open", path, GetLastError()));
  const auto failed = WriteAndFlush(file, bytes);
  const bool closed = CloseHandle(file);
  if (failed) return std::unexpected(Fail(failed->first, path, failed->second));
  if (!closed) return std::unexpected(Fail("close", path, GetLastError()));
  return {};
}

std::atomic<unsigned> serial{0};

// The file's attributes; INVALID_FILE_ATTRIBUTES while there is none.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

bool Exists(DWORD attributes) { return attributes != INVALID_FILE_ATTRIBUTES; }

// Why the file at path may not be written, when it may not.
std::optional<common::Error> Refusal(const std::string& path, DWORD attributes) {
  if (path.empty()) return Fail("create", path, ERROR_PATH_NOT_FOUND);
  if (!Exists(attributes)) return std::nullopt;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Fail("write", path, ERROR_DIRECTORY);
  if (attributes & FILE_ATTRIBUTE_READONLY) return Fail("write", path, ERROR_ACCESS_DENIED);
  return std::nullopt;
}

// Replaces the file at path with bytes through a temporary file beside it.
std::expected<void, common::Error> Replace(const std::string& path, std::string_view bytes, bool exists) {
  std::string tmp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
    tmp = path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
    file = CreateFileW(Wide(tmp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_EXISTS && attempt < 100) continue;
    if (err == ERROR_ACCESS_DENIED && exists) return WriteInPlace(path, bytes);
    return std::unexpected(Fail("create", tmp, err));
  }

  const auto failed = WriteAndFlush(file, bytes);
  const bool closed = CloseHandle(file);
  const std::wstring wideTmp = Wide(tmp);
  if (failed || !closed) {
    const DWORD err = failed ? failed->second : GetLastError();
    DeleteFileW(wideTmp.c_str());
    return std::unexpected(Fail(failed ? failed->first : "close", tmp, err));
  }
  if (!MoveFileExW(wideTmp.c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    DeleteFileW(wideTmp.c_str());
    return std::unexpected(Fail("rename", path, err));
  }
  return {};
}

}  // namespace

std::expected<void, common::Error> WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t) {
  const DWORD attributes = Attributes(path);
  if (auto refused = Refusal(path, attributes)) return std::unexpected(*refused);
  return Replace(path, bytes, Exists(attributes));
}

std::expected<void, common::Error> ReplaceDamagedFile(const std::string& path, std::string_view bytes, mode_t) {
  const DWORD attributes = Attributes(path);
  if (auto refused = Refusal(path, attributes)) return std::unexpected(*refused);
  if (!Exists(attributes)) return Replace(path, bytes, false);

  const std::string kept = path + std::string(kDamagedSuffix);
  if (!MoveFileExW(Wide(path).c_str(), Wide(kept).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return std::unexpected(Fail("rename", path, GetLastError()));
  }
  Log(path + " is damaged (not a JSON object); kept it as " + kept);
  return Replace(path, bytes, false);
}

}  // namespace files
