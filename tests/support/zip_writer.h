#pragma once

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The password of the encrypted entries WriteZip writes.
inline constexpr const char* kZipPassword = "secret";

struct ZipEntry {
  std::string Name;
  std::vector<uint8_t> Data;
  int32_t Method = ZIP_CM_DEFLATE;
  uint16_t Encryption = ZIP_EM_NONE;  // with kZipPassword
};

// Writes a zip archive holding the entries in the given order, replacing any
// file at path. Returns what went wrong, or an empty string.
[[nodiscard]] std::string WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace testsupport
