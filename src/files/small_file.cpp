#include "files/small_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

#include "common/utf8_path.h"

namespace files {

namespace {

// Reads through read(buffer, size), which gives the bytes read, 0 at the end
// or -1 on an error, up to one byte past limit, so that a file that grew
// since its size was taken is still caught; the buffer starts at size.
template <typename ReadFn>
std::optional<std::string> ReadUpTo(size_t size, size_t limit, ReadFn read) {
  std::string text(std::min(size, limit) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (got > limit) break;
      text.resize(std::min(2 * text.size(), limit + 1));
    }
    const long long n = read(text.data() + got, text.size() - got);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > limit) return std::nullopt;
  text.resize(got);
  return text;
}

}  // namespace

#if defined(_WIN32)

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
  // A folder does not open this way, and a pipe or device is refused by its
  // type.
  const HANDLE file =
      CreateFileW(common::Utf8Path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  std::optional<std::string> text;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
    text = ReadUpTo(static_cast<size_t>(size.QuadPart), limit, [&](char* buffer, size_t want) -> long long {
      DWORD n = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(want, 1u << 30));
      return ReadFile(file, buffer, chunk, &n, nullptr) ? static_cast<long long>(n) : -1;
    });
  }
  CloseHandle(file);
  return text;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(common::Utf8Path(path).c_str(), common::Utf8Path(mode).c_str());
}

#else

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
  // Non-blocking, so that a FIFO opens at once instead of waiting for a
  // writer; it is then refused for not being a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text = ReadUpTo(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, limit, [&](char* buffer, size_t want) {
      for (;;) {
        const ssize_t n = ::read(fd, buffer, want);
        if (n >= 0 || errno != EINTR) return static_cast<long long>(n);
      }
    });
  }
  ::close(fd);
  return text;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

#endif

bool HasContent(std::string_view text) { return text.find_first_not_of(" \t\r\n") != std::string_view::npos; }

}  // namespace files
