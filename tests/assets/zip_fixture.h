#pragma once

#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets::testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the value goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

struct Entry {
  std::string Name;
  std::vector<uint8_t> Data;
  int32_t Method = ZIP_CM_DEFLATE;
  uint16_t Encryption = ZIP_EM_NONE;  // with the password "secret"
};

// Writes a zip archive holding the entries in the given order.
void WriteZip(const std::string& path, const std::vector<Entry>& entries);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Offset of the first entry's data in an archive's bytes (the first local
// header sits at the start of the file).
size_t FirstEntryData(const std::vector<uint8_t>& archive);

// Sets the compression method recorded for the first entry, both in its local
// header and in the central directory.
void SetFirstEntryMethod(std::vector<uint8_t>& archive, uint16_t method);

}  // namespace assets::testing
