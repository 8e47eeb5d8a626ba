#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

// Bytes in an anonymous in-memory file, reachable through a path, for the
// loaders that take paths: they open it as they would open a file on disk,
// with no disk involved and nothing left behind.
class MemFile {
 public:
  explicit MemFile(std::span<const uint8_t> bytes);
  explicit MemFile(std::string_view text);
  ~MemFile();
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace fuzz
