// The lock on POSIX systems: flock on a descriptor of the process's own, so
// two opens of the file in one process exclude each other as two processes do.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "files/file_lock.h"

namespace files {

struct FileLock::Handle {
  int Fd;
  ~Handle() { close(Fd); }  // ends the lock
};

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  auto handle = std::make_unique<Handle>(fd);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  return FileLock(std::move(handle));
}

FileLock::FileLock(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
FileLock::FileLock(FileLock&&) noexcept = default;
FileLock& FileLock::operator=(FileLock&&) noexcept = default;
FileLock::~FileLock() = default;

}  // namespace files
