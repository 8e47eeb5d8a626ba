#pragma once

// The permission bits of files and the process umask, for the tests of how
// the program saves its files. Windows has no such bits: there the umask is
// left alone and ModeOf does not exist.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace testsupport {

// Sets the process umask for the life of the object, then puts the one
// before it back, so that no test leaves its mask to the tests after it.
class Umask {
 public:
#if defined(_WIN32)
  explicit Umask(unsigned /*mask*/) {}
#else
  explicit Umask(mode_t mask) : before_(::umask(mask)) {}
  ~Umask() { ::umask(before_); }
#endif
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

#if !defined(_WIN32)
 private:
  mode_t before_;
#endif
};

#if !defined(_WIN32)
// The permission bits (and set-user, set-group and sticky bits) of path,
// links followed; 0 when it cannot be read.
inline mode_t ModeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}
#endif

}  // namespace testsupport
