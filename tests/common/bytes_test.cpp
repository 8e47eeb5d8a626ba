// The little-endian byte streams of the binary files and their checksums.

#include "common/bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "common/checksum.h"

namespace common {
namespace {

// A view, not a copy: the text must outlive the span, as the string literals here do.
std::span<const uint8_t> Text(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(Checksums, KnownValues) {
  EXPECT_EQ(Crc32(Text("123456789")), 0xCBF43926u);
  EXPECT_EQ(Crc32({}), 0u);
  // The second argument is the checksum of the bytes before, so the inner call covers the first
  // part.
  EXPECT_EQ(Crc32(Text("56789"), Crc32(Text("1234"))), 0xCBF43926u) << "continued from its first part";
  EXPECT_EQ(Fnv1a64({}), kFnvOffset);
  EXPECT_EQ(Fnv1a64(Text("a")), 0xAF63DC4C8601EC8Cu);
  // Pieces hashed one after the other give the hash of the whole.
  EXPECT_EQ(Fnv1a64(Text("raid"), Fnv1a64(Text("line"))), Fnv1a64(Text("lineraid")));
  // Leading zeros are kept, so the text is 16 digits long for any value.
  EXPECT_EQ(Hex64(0x0123456789ABCDEFu), "0123456789abcdef");
  EXPECT_EQ(Hex64(0), "0000000000000000");
}

// The CRC-32 bit by bit, as its polynomial defines it.
uint32_t BitwiseCrc32(std::span<const uint8_t> bytes) {
  // Starting from all ones and inverting at the end makes no bytes at all give 0, the value
  // expected of Crc32 above.
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // Works from the lowest bit up: each step shifts one bit out and folds the polynomial in when
    // that bit was 1.
    for (int k = 0; k < 8; k++) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

TEST(Checksums, Crc32AtEveryLengthAndCutAsTheBitwiseOne) {
  // Lengths around the eight bytes folded in at a time, cut anywhere: the
  // tail and a piece that ends mid-step give the same value.
  std::vector<uint8_t> bytes(41);
  // The factor is odd, so all 41 bytes differ (7, 158, 53 after wrapping, and so on) and a byte
  // skipped or taken out of order changes the sum.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 151 + 7);
  for (size_t length = 0; length <= bytes.size(); length++) {
    const std::span<const uint8_t> whole(bytes.data(), length);
    const uint32_t expected = BitwiseCrc32(whole);
    EXPECT_EQ(Crc32(whole), expected) << length << " bytes";
    // Both ends are included, so an empty first piece and an empty second piece are tried too.
    for (size_t cut = 0; cut <= length; cut++) {
      ASSERT_EQ(Crc32(whole.subspan(cut), Crc32(whole.first(cut))), expected) << length << " bytes cut at " << cut;
    }
  }
}

TEST(ByteStreams, FieldsGoOutLittleEndianAndComeBackExactly) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.U8(0xAB);
  out.Bool(true);
  out.U16(0x1234);
  out.U32(0xDEADBEEF);
  out.U64(0x0102030405060708u);
  out.I32(-2);
  out.I64(std::numeric_limits<int64_t>::min());
  out.F32(-0.5f);
  out.F64(std::nan(""));
  out.F64(1.0 / 3);
  // The first four fields take 1 + 1 + 2 + 4 = 8 bytes; 0x1234 goes out as 34 12, lowest byte
  // first.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
            (std::vector<uint8_t>{0xAB, 0x01, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE}));

  // The reads must follow the writes in order and type, since each one takes just the bytes of its
  // own width.
  ByteReader in(bytes);
  EXPECT_EQ(in.U8(), 0xAB);
  EXPECT_TRUE(in.Bool());
  EXPECT_EQ(in.U16(), 0x1234);
  EXPECT_EQ(in.U32(), 0xDEADBEEFu);
  EXPECT_EQ(in.U64(), 0x0102030405060708u);
  EXPECT_EQ(in.I32(), -2);
  EXPECT_EQ(in.I64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(in.F32(), -0.5f);
  // NaN is unequal even to itself, so it needs isnan where the other fields compare exactly.
  EXPECT_TRUE(std::isnan(in.F64()));
  EXPECT_EQ(in.F64(), 1.0 / 3);
  EXPECT_TRUE(in.Ok());
  // Nothing left over shows that the reads took as many bytes as the writes made.
  EXPECT_TRUE(in.AtEnd());
}

TEST(ByteStreams, AFailedReadStaysFailedAndReadsZeros) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    void (*Read)(ByteReader&);
  };
  const Case cases[] = {
      {"past the end", {1, 2, 3}, [](ByteReader& in) { (void)in.U32(); }},
      {"a boolean that is neither 0 nor 1", {2, 7}, [](ByteReader& in) { (void)in.Bool(); }},
      {"more bytes than are left", {1, 2}, [](ByteReader& in) { EXPECT_TRUE(in.Bytes(3).empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ByteReader in(c.Bytes);
    c.Read(in);
    EXPECT_FALSE(in.Ok());
    // Each case starts with a nonzero byte and the boolean case still has a 7 after it, so a
    // reader that recovered from its failure would return 1, 2 or 7 here instead of 0.
    EXPECT_EQ(in.U8(), 0) << "a failed reader reads zeros";
  }
}

}  // namespace
}  // namespace common
