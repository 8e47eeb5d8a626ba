#include "zip_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace assets::testing {

namespace {

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

void PutLE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

size_t FirstEntryData(const std::vector<uint8_t>& archive) {
  // Local file header: signature PK\3\4, name length at 26, extra length at 28, 30 bytes in all.
  EXPECT_EQ(Le16(archive, 0), 0x4B50);
  EXPECT_EQ(Le16(archive, 2), 0x0403);
  return 30 + Le16(archive, 26) + Le16(archive, 28);
}

void SetFirstEntryMethod(std::vector<uint8_t>& archive, uint16_t method) {
  PutLE16(archive, 8, method);
  // The central directory header of the first entry: signature PK\1\2, method at 10.
  const uint8_t sig[] = {'P', 'K', 1, 2};
  auto it = std::search(archive.begin(), archive.end(), std::begin(sig), std::end(sig));
  ASSERT_NE(it, archive.end());
  PutLE16(archive, static_cast<size_t>(it - archive.begin()) + 10, method);
}

}  // namespace assets::testing
