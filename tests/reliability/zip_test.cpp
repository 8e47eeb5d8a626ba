// ROM archives built to cost time or memory: ten thousand entries, an entry
// whose headers claim gigabytes, and one that really inflates to a quarter
// gigabyte. Loading stays quick and small and gives a clear answer.

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/roms.h"
#include "files.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/romset.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"
#include "tool.h"

namespace reliability {
namespace {

using testsupport::PeakResidentKB;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;
using Bytes = std::vector<uint8_t>;

Bytes image(const assets::RomFile& f) { return Bytes(f.Size, static_cast<uint8_t>(f.Name[1])); }

// Raw deflate (no zlib header), as zip entries hold it, of `zeros` zero bytes
// followed by `tail`.
Bytes deflateOf(size_t zeros, const Bytes& tail) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out;
  const Bytes chunk(1 << 20, 0);
  auto pump = [&](const uint8_t* data, size_t n, int flush) {
    z.next_in = const_cast<Bytes::value_type*>(data);
    z.avail_in = static_cast<uInt>(n);
    do {
      uint8_t buf[1 << 16];
      z.next_out = buf;
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    } while (z.avail_out == 0);
  };
  for (size_t left = zeros; left > 0;) {
    const size_t n = std::min(left, chunk.size());
    pump(chunk.data(), n, Z_NO_FLUSH);
    left -= n;
  }
  pump(tail.data(), tail.size(), Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A zip archive written byte by byte, so that its headers may claim what the
// data does not hold.
struct RawZip {
  struct Entry {
    std::string name;
    uint16_t method;  // 0 stored, 8 deflated
    uint32_t crc, compressed, size;
    uint32_t offset;
  };
  Bytes out;
  std::vector<Entry> entries;

  void le16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  void le32(Bytes& b, uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
  }
  void add(const std::string& name, uint16_t method, const Bytes& data, uint32_t crc, uint32_t claimedSize) {
    entries.push_back(
        {name, method, crc, static_cast<uint32_t>(data.size()), claimedSize, static_cast<uint32_t>(out.size())});
    le32(out, 0x04034b50);
    le16(out, 20);
    le16(out, 0);
    le16(out, method);
    le16(out, 0);
    le16(out, 0x21);
    le32(out, crc);
    le32(out, static_cast<uint32_t>(data.size()));
    le32(out, claimedSize);
    le16(out, static_cast<uint32_t>(name.size()));
    le16(out, 0);
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
  }
  void stored(const std::string& name, const Bytes& data) {
    add(name, 0, data, static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))),
        static_cast<uint32_t>(data.size()));
  }
  Bytes finish() {
    const uint32_t cdAt = static_cast<uint32_t>(out.size());
    for (const Entry& e : entries) {
      le32(out, 0x02014b50);
      le16(out, 20);
      le16(out, 20);
      le16(out, 0);
      le16(out, e.method);
      le16(out, 0);
      le16(out, 0x21);
      le32(out, e.crc);
      le32(out, e.compressed);
      le32(out, e.size);
      le16(out, static_cast<uint32_t>(e.name.size()));
      le16(out, 0);
      le16(out, 0);
      le16(out, 0);
      le16(out, 0);
      le32(out, 0);
      le32(out, e.offset);
      out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const uint32_t cdSize = static_cast<uint32_t>(out.size()) - cdAt;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    le16(out, static_cast<uint32_t>(entries.size()));
    le16(out, static_cast<uint32_t>(entries.size()));
    le32(out, cdSize);
    le32(out, cdAt);
    le16(out, 0);
    return out;
  }
};

std::string_view text(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The set with "s1.2d" given by `first`, the other thirteen stored whole.
Bytes setWith(const std::function<void(RawZip&)>& first) {
  RawZip z;
  first(z);
  for (const assets::RomFile& f : assets::kRomFiles) {
    if (f.Name != "s1.2d") z.stored(std::string(f.Name), image(f));
  }
  return z.finish();
}

TEST(HostileZips, TenThousandEntries) {
  // Ten thousand entries, every one of them a copy of "s1.2d" in a folder of
  // its own, then the set: each copy is read and the last one counts.
  TempDir tmp;
  const std::string path = tmp.Path("many.zip");
  std::vector<testsupport::ZipEntry> entries;
  for (int i = 0; i < 10000; i++) {
    entries.push_back({"d" + std::to_string(i) + "/s1.2d", Bytes(2048, 0xEE), ZIP_CM_STORE});
  }
  for (const assets::RomFile& f : assets::kRomFiles) entries.push_back({std::string(f.Name), image(f), ZIP_CM_STORE});
  ASSERT_EQ(testsupport::WriteZip(path, entries), "");

  const auto roms = assets::Load({path});
  ASSERT_TRUE(roms.has_value()) << roms.error().Message;
  EXPECT_EQ(roms->Main[0], '1') << "the last copy of s1.2d counts";

  const Outcome r = RunHeadless({"--frames", "3", path});
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(HostileZips, AnEntryThatClaimsGigabytes) {
  // The headers of "s1.2d" say 3.75 GB; its deflated data holds 2048 bytes.
  // No more than a chip image needs is read: the entry gives its 2048 bytes,
  // or, for a zip reader that checks the size at the end, it is skipped as
  // damaged and named as missing.
  TempDir tmp;
  const Bytes data(2048, 0x31);
  const Bytes zip = setWith([&](RawZip& z) {
    z.add("s1.2d", 8, deflateOf(0, data), static_cast<uint32_t>(crc32(0, data.data(), 2048)), 0xF0000000u);
  });
  WriteText(tmp.Path("claims.zip"), text(zip));

  const long before = PeakResidentKB();
  const auto roms = assets::Load({tmp.Path("claims.zip")});
  EXPECT_LT(PeakResidentKB() - before, 32 * 1024);
  if (roms) {
    EXPECT_EQ(roms->Main[0], 0x31);
  } else {
    EXPECT_EQ(roms.error().MissingFiles, std::vector<std::string>{"s1.2d"}) << roms.error().Message;
  }

  const Outcome r = RunHeadless({"--frames", "3", tmp.Path("claims.zip")});
  EXPECT_EQ(r.status, roms ? 0 : 1) << r.out;
}

TEST(HostileZips, AnEntryThatInflatesToAQuarterGigabyte) {
  // A genuine "s1.2d" of 256 MiB, almost all zeros: its first 2048 bytes are
  // all the board uses, and that is about all that is read.
  TempDir tmp;
  const Bytes zeros = deflateOf(size_t{256} << 20, {0x42});
  uLong crc = crc32(0, nullptr, 0);
  const Bytes chunk(1 << 20, 0);
  for (int i = 0; i < 256; i++) crc = crc32(crc, chunk.data(), static_cast<uInt>(chunk.size()));
  const uint8_t last = 0x42;
  crc = crc32(crc, &last, 1);
  const Bytes zip = setWith([&](RawZip& z) {
    z.add("s1.2d", 8, zeros, static_cast<uint32_t>(crc), static_cast<uint32_t>((size_t{256} << 20) + 1));
  });
  WriteText(tmp.Path("bomb.zip"), text(zip));

  const long before = PeakResidentKB();
  const auto roms = assets::Load({tmp.Path("bomb.zip")});
  EXPECT_LT(PeakResidentKB() - before, 32 * 1024);
  ASSERT_TRUE(roms.has_value()) << roms.error().Message;
  EXPECT_EQ(roms->Main[0], 0);
}

}  // namespace
}  // namespace reliability
