#include "zip_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace assets::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "raidline-assets-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
  dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(za, nullptr) << "zip_open " << path << ": " << code;
  for (const Entry& e : entries) {
    // The buffers stay alive until zip_close, which is when libzip reads them.
    zip_source_t* src = zip_source_buffer(za, e.Data.data(), e.Data.size(), 0);
    ASSERT_NE(src, nullptr);
    const zip_int64_t index = zip_file_add(za, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.Name << ": " << zip_strerror(za);
    ASSERT_EQ(zip_set_file_compression(za, index, e.Method, 0), 0) << zip_strerror(za);
    if (e.Encryption != ZIP_EM_NONE) {
      ASSERT_EQ(zip_file_set_encryption(za, index, e.Encryption, "secret"), 0) << zip_strerror(za);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

void putLE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

size_t FirstEntryData(const std::vector<uint8_t>& archive) {
  // Local file header: signature PK\3\4, name length at 26, extra length at 28, 30 bytes in all.
  EXPECT_EQ(le16(archive, 0), 0x4B50);
  EXPECT_EQ(le16(archive, 2), 0x0403);
  return 30 + le16(archive, 26) + le16(archive, 28);
}

void SetFirstEntryMethod(std::vector<uint8_t>& archive, uint16_t method) {
  putLE16(archive, 8, method);
  // The central directory header of the first entry: signature PK\1\2, method at 10.
  const uint8_t sig[] = {'P', 'K', 1, 2};
  auto it = std::search(archive.begin(), archive.end(), std::begin(sig), std::end(sig));
  ASSERT_NE(it, archive.end());
  putLE16(archive, static_cast<size_t>(it - archive.begin()) + 10, method);
}

}  // namespace assets::testing
