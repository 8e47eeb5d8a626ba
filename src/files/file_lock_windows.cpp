// The lock on Windows: LockFileEx on a handle of the process's own, which
// excludes every other handle of the file, in this process or another.
#include <windows.h>

#include "common/utf8_path.h"
#include "files/file_lock.h"

namespace files {

struct FileLock::Handle {
  HANDLE File;
  ~Handle() { CloseHandle(File); }  // ends the lock
};

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
  const HANDLE file = CreateFileW(common::Utf8Path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  auto handle = std::make_unique<Handle>(file);
  OVERLAPPED whole{};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    return std::nullopt;
  }
  return FileLock(std::move(handle));
}

FileLock::FileLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;
FileLock::~FileLock() = default;

}  // namespace files
