#include "stats/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace stats {

namespace {

Error fail(std::string op, const std::string& path, int err) {
  return Error{std::move(op), path, std::error_code(err, std::system_category())};
}

// The folder that holds path, for flushing the rename.
std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes all of bytes, going on after short writes and interrupted calls.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Makes a completed rename durable. Some file systems cannot flush a folder;
// the rename itself has already happened, so this is best effort.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::atomic<unsigned> serial{0};

}  // namespace

std::expected<void, Error> WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t mode) {
  if (path.empty()) return std::unexpected(fail("create", path, ENOENT));
  // A name of our own beside the target: the process id keeps two running
  // programs apart, the serial number two saves of this one, and O_EXCL
  // steps past a leftover of an earlier crash.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) return std::unexpected(fail("create", tmp, errno));
  }

  auto abandon = [&](std::string op, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return std::unexpected(fail(std::move(op), tmp, err));
  };

  if (const int err = writeAll(fd, bytes)) return abandon("write", err);
  if (::fsync(fd) != 0) return abandon("sync", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close", errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return std::unexpected(fail("rename", path, err));
  }
  syncFolder(folderOf(path));
  return {};
}

}  // namespace stats
