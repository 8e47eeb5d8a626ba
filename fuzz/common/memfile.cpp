/*
 * Copies the bytes into a memfd and keeps its /proc/self/fd entry as the path, aborting if a
 * system call fails.
 */
#include "memfile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

MemFile::MemFile(std::span<const uint8_t> bytes) {
  fd_ = memfd_create("raidline-fuzz", MFD_CLOEXEC);
  if (fd_ < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  // write may take fewer bytes than asked, so each pass resumes at done; empty input leaves an
  // empty file.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      std::perror("write");
      std::abort();
    }
    done += static_cast<size_t>(n);
  }
  // Opening the path gives a new file description at offset 0.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemFile::MemFile(std::string_view text)
    : MemFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())) {}

// The path must not be used after this, since the descriptor number can be reused.
MemFile::~MemFile() { ::close(fd_); }

}  // namespace fuzz
