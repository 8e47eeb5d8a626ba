#include "files/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace files {

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
  // Non-blocking, so that a FIFO opens at once instead of waiting for a
  // writer; it is then refused for not being a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // Read up to one byte past the limit, so that a file that grew since its
  // size was taken is still caught; the buffer starts at the size it had.
  const size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  std::string text(std::min(size, limit) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (got > limit) break;
      text.resize(std::min(2 * text.size(), limit + 1));
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > limit) return std::nullopt;
  text.resize(got);
  return text;
}

bool HasContent(std::string_view text) { return text.find_first_not_of(" \t\r\n") != std::string_view::npos; }

}  // namespace files
