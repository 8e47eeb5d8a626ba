/*
 * Reads and writes whole files for tests, recognises log lines and renews checksums. Files are
 * opened in binary mode, so line endings pass unchanged, and writing replaces earlier content.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>
#include <span>

#include "common/checksum.h"
#include "common/utf8_path.h"

namespace testsupport {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(common::Utf8Path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(common::Utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(common::Utf8Path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& path, std::string_view text) {
  std::ofstream out(common::Utf8Path(path), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool IsLogEntry(std::string_view entry, std::string_view text) {
  // A 0 stands for any digit, and other characters must match exactly. Only the shape is checked,
  // so month 99 passes. The size test comes first and keeps substr and the loop within entry.
  constexpr std::string_view kShape = "0000/00/00 00:00:00 ";
  if (entry.size() != kShape.size() + text.size() || entry.substr(kShape.size()) != text) return false;
  for (size_t i = 0; i < kShape.size(); i++) {
    const bool digit = entry[i] >= '0' && entry[i] <= '9';
    if (kShape[i] == '0' ? !digit : entry[i] != kShape[i]) return false;
  }
  return true;
}

void Reseal(std::vector<uint8_t>& file) {
  // Too short to hold a checksum; the subtraction below would wrap around.
  if (file.size() < 4) return;
  const uint32_t crc = common::Crc32(std::span<const uint8_t>(file).first(file.size() - 4));
  // Stored lowest byte first: 0x11223344 ends the file as 44 33 22 11.
  for (int i = 0; i < 4; i++) file[file.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

}  // namespace testsupport
