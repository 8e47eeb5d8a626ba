#include "stats/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace stats {

namespace {

Error fail(std::string op, const std::string& path, int err) {
  return Error{std::move(op), path, std::error_code(err, std::system_category())};
}

// The folder that holds path, for the temporary file and for flushing the
// rename.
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

// One entry on standard error in the program's log form, the date and time
// first ("2006/01/02 15:04:05 msg"), written at once so that another writer
// never splits it.
void logLine(const std::string& msg) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::string entry(stamp, std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &tm));
  entry += msg;
  entry += '\n';
  std::fwrite(entry.data(), 1, entry.size(), stderr);
  std::fflush(stderr);
}

// The file a save replaces.
struct Target {
  std::string path;            // the file itself, symbolic links followed
  std::optional<mode_t> mode;  // its type and permission bits; none while there is no file
  bool linked = false;         // reached through a link
};

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

// The file that path leads to. A symbolic link is followed, relative to its
// own folder, and so on down a chain; a link that leads nowhere gives its
// target with no mode, to be created. A path that cannot be looked at (a
// missing folder, a file where a folder should be) also gives no mode: the
// temporary file then fails to be created and says why.
std::expected<Target, Error> resolve(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path file = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return Target{file.string(), std::nullopt, links > 0};
    if (!S_ISLNK(st.st_mode)) return Target{file.string(), st.st_mode, links > 0};
    if (links == kMaxLinks) return std::unexpected(fail("resolve", path, ELOOP));
    std::error_code ec;
    const fs::path to = fs::read_symlink(file, ec);
    if (ec) return std::unexpected(Error{"resolve", file.string(), ec});
    file = to.is_absolute() ? to : file.parent_path() / to;
  }
}

// Why the file t may not be written, when it may not.
std::optional<Error> refusal(const Target& t) {
  if (!t.mode) return std::nullopt;
  // Decided by the owner's write bit alone: root may write anything, but a
  // user who took the bit away meant the program to leave the file alone.
  if ((*t.mode & S_IWUSR) == 0) return fail("write", t.path, EACCES);
  // A link to a device (a /dev/null that discards the file), a FIFO or a
  // folder: replacing that would reach outside the program's own files, and
  // replacing the link would undo the user's choice.
  if (t.linked && !S_ISREG(*t.mode)) return fail("write", t.path, S_ISDIR(*t.mode) ? EISDIR : EINVAL);
  return std::nullopt;
}

// Rewrites the regular file at path itself, for a folder that takes no new
// file.
std::expected<void, Error> writeInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(fail("open", path, errno));
  int err = writeAll(fd, bytes);
  const char* op = "write";
  if (err == 0 && ::fsync(fd) != 0) {
    err = errno;
    op = "sync";
  }
  if (::close(fd) != 0 && err == 0) {
    err = errno;
    op = "close";
  }
  if (err != 0) return std::unexpected(fail(op, path, err));
  return {};
}

std::atomic<unsigned> serial{0};

// Replaces the file t with bytes through a temporary file beside it. keepMode
// is the permission bits the new file gets exactly; without it, mode less the
// umask.
std::expected<void, Error> replace(const Target& t, std::string_view bytes, mode_t mode,
                                   std::optional<mode_t> keepMode) {
  // A name of our own beside the target: the process id keeps two running
  // programs apart, the serial number two saves of this one, and O_EXCL
  // steps past a leftover of an earlier crash.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = t.path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : mode);
    if (fd >= 0 || (errno == EEXIST && attempt < 100)) continue;
    const int err = errno;
    const bool refused = err == EACCES || err == EPERM || err == EROFS;
    if (refused && t.mode && S_ISREG(*t.mode)) return writeInPlace(t.path, bytes);
    return std::unexpected(fail("create", tmp, err));
  }

  auto abandon = [&](std::string op, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return std::unexpected(fail(std::move(op), tmp, err));
  };

  // Created private, then given the old file's bits whatever the umask; a
  // file system that keeps no permission bits leaves it private.
  if (keepMode) (void)::fchmod(fd, *keepMode & 07777);
  if (const int err = writeAll(fd, bytes)) return abandon("write", err);
  if (::fsync(fd) != 0) return abandon("sync", errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close", errno);
  if (::rename(tmp.c_str(), t.path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return std::unexpected(fail("rename", t.path, err));
  }
  syncFolder(folderOf(t.path));
  return {};
}

}  // namespace

std::expected<void, Error> WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t mode) {
  if (path.empty()) return std::unexpected(fail("create", path, ENOENT));
  const auto target = resolve(path);
  if (!target) return std::unexpected(target.error());
  if (auto refused = refusal(*target)) return std::unexpected(*refused);
  return replace(*target, bytes, mode, target->mode);
}

std::expected<void, Error> ReplaceDamagedFile(const std::string& path, std::string_view bytes, mode_t mode) {
  if (path.empty()) return std::unexpected(fail("create", path, ENOENT));
  const auto target = resolve(path);
  if (!target) return std::unexpected(target.error());
  if (auto refused = refusal(*target)) return std::unexpected(*refused);
  if (!target->mode || !S_ISREG(*target->mode)) return replace(*target, bytes, mode, target->mode);

  // A rename within the folder: the kept file is the damaged one itself, its
  // bytes, owner and times untouched, and an older one goes in the same step.
  const std::string kept = target->path + std::string(kDamagedSuffix);
  if (::rename(target->path.c_str(), kept.c_str()) != 0) return std::unexpected(fail("rename", target->path, errno));
  logLine(target->path + " is damaged (not a JSON object); kept it as " + kept);
  return replace(Target{target->path, std::nullopt, target->linked}, bytes, mode, *target->mode);
}

}  // namespace stats
