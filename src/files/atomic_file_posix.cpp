#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "files/atomic_file.h"
#include "files/log.h"

namespace files {

namespace {

// What failed, where and why, as "rename /home/ann/.config/raidline/stats.json:
// Is a directory".
common::Error Fail(std::string_view op, const std::string& path, std::error_code code) {
  return common::Error{.Message = std::string(op) + " " + path + ": " + code.message(), .Code = code};
}

common::Error Fail(std::string_view op, const std::string& path, int err) {
  return Fail(op, path, std::error_code(err, std::system_category()));
}

// The folder that holds path, for the temporary file and for flushing the
// rename.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes all of bytes, going on after short writes and interrupted calls.
int WriteAll(int fd, std::string_view bytes) {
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
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a save replaces.
struct Target {
  std::string Path;            // the file itself, symbolic links followed
  std::optional<mode_t> Mode;  // its type and permission bits; none while there is no file
  bool Linked = false;         // reached through a link
};

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The file that path leads to. A symbolic link is followed, relative to its
// own folder, and so on down a chain; a link that leads nowhere gives its
// target with no mode, to be created. A path that cannot be looked at (a
// missing folder, a file where a folder should be) also gives no mode: the
// temporary file then fails to be created and says why.
std::expected<Target, common::Error> Resolve(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path file = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return Target{file.string(), std::nullopt, links > 0};
    if (!S_ISLNK(st.st_mode)) return Target{file.string(), st.st_mode, links > 0};
    if (links == kMaxLinks) return std::unexpected(Fail("resolve", path, ELOOP));
    std::error_code ec;
    const fs::path to = fs::read_symlink(file, ec);
    if (ec) return std::unexpected(Fail("resolve", file.string(), ec));
    file = to.is_absolute() ? to : file.parent_path() / to;
  }
}

// Why the file t may not be written, when it may not.
std::optional<common::Error> Refusal(const Target& t) {
  if (!t.Mode) return std::nullopt;
  // Decided by the owner's write bit alone: root may write anything, but a
  // user who took the bit away meant the program to leave the file alone.
  if ((*t.Mode & S_IWUSR) == 0) return Fail("write", t.Path, EACCES);
  // A link to a device (a /dev/null that discards the file), a FIFO or a
  // folder: replacing that would reach outside the program's own files, and
  // replacing the link would undo the user's choice.
  if (t.Linked && !S_ISREG(*t.Mode)) return Fail("write", t.Path, S_ISDIR(*t.Mode) ? EISDIR : EINVAL);
  return std::nullopt;
}

// Rewrites the regular file at path itself, for a folder that takes no new
// file.
std::expected<void, common::Error> WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(Fail("open", path, errno));
  int err = WriteAll(fd, bytes);
  const char* op = "write";
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
    op = "sync";
  }
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    op = "close";
  }
  if (err != 0) return std::unexpected(Fail(op, path, err));
  return {};
}

std::atomic<unsigned> serial{0};

// Replaces the file t with bytes through a temporary file beside it. keepMode
// is the permission bits the new file gets exactly; without it, mode less the
// umask.
std::expected<void, common::Error> Replace(const Target& t, std::string_view bytes, mode_t mode,
                                           std::optional<mode_t> keepMode) {
  // A name of our own beside the target: the process id keeps two running
  // programs apart, the serial number two saves of this one, and O_EXCL
  // steps past a leftover of an earlier crash.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = t.Path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : mode);
    if (fd >= 0 || (errno == EEXIST && attempt < 100)) continue;
    const int err = errno;
    const bool refused = err == EACCES || err == EPERM || err == EROFS;
    if (refused && t.Mode && S_ISREG(*t.Mode)) return WriteInPlace(t.Path, bytes);
    return std::unexpected(Fail("create", tmp, err));
  }

  auto abandon = [&](std::string_view op, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return std::unexpected(Fail(op, tmp, err));
  };

  // Created private, then given the old file's bits whatever the umask; a
  // file system that keeps no permission bits leaves it private.
  if (keepMode) (void)::fchmod(fd, *keepMode & 07777);
  if (const int err = WriteAll(fd, bytes)) return abandon("write", err);
  if (::fsync(fd) != 0) return abandon("sync", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close", errno);
  if (::rename(tmp.c_str(), t.Path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return std::unexpected(Fail("rename", t.Path, err));
  }
  SyncFolder(FolderOf(t.Path));
  return {};
}

// The file a save to path replaces, when the program may write it.
std::expected<Target, common::Error> WritableTarget(const std::string& path) {
  if (path.empty()) return std::unexpected(Fail("create", path, ENOENT));
  auto target = Resolve(path);
  if (!target) return target;
  if (auto refused = Refusal(*target)) return std::unexpected(*refused);
  return target;
}

}  // namespace

std::expected<void, common::Error> WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t mode) {
  const auto target = WritableTarget(path);
  if (!target) return std::unexpected(target.error());
  return Replace(*target, bytes, mode, target->Mode);
}

std::expected<void, common::Error> ReplaceDamagedFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const auto target = WritableTarget(path);
  if (!target) return std::unexpected(target.error());
  if (!target->Mode || !S_ISREG(*target->Mode)) return Replace(*target, bytes, mode, target->Mode);

  // A rename within the folder: the kept file is the damaged one itself, its
  // bytes, owner and times untouched, and an older one goes in the same step.
  const std::string kept = target->Path + std::string(kDamagedSuffix);
  if (::rename(target->Path.c_str(), kept.c_str()) != 0) return std::unexpected(Fail("rename", target->Path, errno));
  Log(target->Path + " is damaged (not a JSON object); kept it as " + kept);
  return Replace(Target{target->Path, std::nullopt, target->Linked}, bytes, mode, *target->Mode);
}

}  // namespace files
