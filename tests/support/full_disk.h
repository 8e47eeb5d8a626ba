#pragma once

// A disk that takes no more than a given number of bytes per file, played by
// the process's limit on the size of the files it writes (RLIMIT_FSIZE): a
// write past it fails with EFBIG, for root too, to whom permission bits are no
// obstacle, and SIGXFSZ is ignored meanwhile so that the write fails rather
// than ending the process. POSIX only.

#if !defined(_WIN32)

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit tight{bytes, saved_.rlim_max};
    active_ = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
  }
  ~FileSizeLimit() { Lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // The limit took effect.
  bool Active() const { return active_; }
  // Writes as before from here on.
  void Lift() {
    if (!active_) return;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
    active_ = false;
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace testsupport

#endif
