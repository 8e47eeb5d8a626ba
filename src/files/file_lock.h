#pragma once

#include <memory>
#include <optional>
#include <string>

namespace files {

// An exclusive lock on a file, held as long as the FileLock lives, against
// every other holder: another process, or another open of the same file in
// this one (a front end's second instance of the core). The file is created
// when missing and left behind when the lock ends; its content is never
// read or written.
class FileLock {
 public:
  // The lock, taken without waiting; none when another holder has it or the
  // file cannot be opened (a missing folder, no permission).
  static std::optional<FileLock> TryTake(const std::string& path);

  FileLock(FileLock&&) noexcept;
  FileLock& operator=(FileLock&&) noexcept;
  ~FileLock();

 private:
  struct Handle;
  explicit FileLock(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

}  // namespace files
