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

Bytes Image(const assets::RomFile& f) { return Bytes(f.Size, static_cast<uint8_t>(f.Name[1])); }

// Raw deflate (no zlib header), as zip entries hold it, of `zeros` zero bytes
// followed by `tail`.
Bytes DeflateOf(size_t zeros, const Bytes& tail) {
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
    std::string Name;
    uint16_t Method;  // 0 stored, 8 deflated
    uint32_t Crc, Compressed, Size;
    uint32_t Offset;
  };
  Bytes Out;
  std::vector<Entry> Entries;

  void Le16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Le32(Bytes& b, uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
  }
  void Add(const std::string& name, uint16_t method, const Bytes& data, uint32_t crc, uint32_t claimedSize) {
    Entries.push_back(
        {name, method, crc, static_cast<uint32_t>(data.size()), claimedSize, static_cast<uint32_t>(Out.size())});
    Le32(Out, 0x04034b50);
    Le16(Out, 20);
    Le16(Out, 0);
    Le16(Out, method);
    Le16(Out, 0);
    Le16(Out, 0x21);
    Le32(Out, crc);
    Le32(Out, static_cast<uint32_t>(data.size()));
    Le32(Out, claimedSize);
    Le16(Out, static_cast<uint32_t>(name.size()));
    Le16(Out, 0);
    Out.insert(Out.end(), name.begin(), name.end());
    Out.insert(Out.end(), data.begin(), data.end());
  }
  void Stored(const std::string& name, const Bytes& data) {
    Add(name, 0, data, static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))),
        static_cast<uint32_t>(data.size()));
  }
  Bytes Finish() {
    const uint32_t cdAt = static_cast<uint32_t>(Out.size());
    for (const Entry& e : Entries) {
      Le32(Out, 0x02014b50);
      Le16(Out, 20);
      Le16(Out, 20);
      Le16(Out, 0);
      Le16(Out, e.Method);
      Le16(Out, 0);
      Le16(Out, 0x21);
      Le32(Out, e.Crc);
      Le32(Out, e.Compressed);
      Le32(Out, e.Size);
      Le16(Out, static_cast<uint32_t>(e.Name.size()));
      Le16(Out, 0);
      Le16(Out, 0);
      Le16(Out, 0);
      Le16(Out, 0);
      Le32(Out, 0);
      Le32(Out, e.Offset);
      Out.insert(Out.end(), e.Name.begin(), e.Name.end());
    }
    const uint32_t cdSize = static_cast<uint32_t>(Out.size()) - cdAt;
    Le32(Out, 0x06054b50);
    Le16(Out, 0);
    Le16(Out, 0);
    Le16(Out, static_cast<uint32_t>(Entries.size()));
    Le16(Out, static_cast<uint32_t>(Entries.size()));
    Le32(Out, cdSize);
    Le32(Out, cdAt);
    Le16(Out, 0);
    return Out;
  }
};

std::string_view Text(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// The set with "s1.2d" given by `first`, the other thirteen stored whole.
Bytes SetWith(const std::function<void(RawZip&)>& first) {
  RawZip z;
  first(z);
  for (const assets::RomFile& f : assets::kRomFiles) {
    if (f.Name != "s1.2d") z.Stored(std::string(f.Name), Image(f));
  }
  return z.Finish();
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
  for (const assets::RomFile& f : assets::kRomFiles) entries.push_back({std::string(f.Name), Image(f), ZIP_CM_STORE});
  ASSERT_EQ(testsupport::WriteZip(path, entries), "");

  const auto roms = assets::Load({path});
  ASSERT_TRUE(roms.has_value()) << roms.error().Message;
  EXPECT_EQ(roms->Main[0], '1') << "the last copy of s1.2d counts";

  const Outcome r = RunHeadless({"--frames", "3", path});
  EXPECT_EQ(r.Status, 0) << r.Out;
}

TEST(HostileZips, AnEntryThatClaimsGigabytes) {
  // The headers of "s1.2d" say 3.75 GB; its deflated data holds 2048 bytes.
  // No more than a chip image needs is read: the entry gives its 2048 bytes,
  // or, for a zip reader that checks the size at the end, it is skipped as
  // damaged and named as missing.
  TempDir tmp;
  const Bytes data(2048, 0x31);
  const Bytes zip = SetWith([&](RawZip& z) {
    z.Add("s1.2d", 8, DeflateOf(0, data), static_cast<uint32_t>(crc32(0, data.data(), 2048)), 0xF0000000u);
  });
  WriteText(tmp.Path("claims.zip"), Text(zip));

  const long before = PeakResidentKB();
  const auto roms = assets::Load({tmp.Path("claims.zip")});
  EXPECT_LT(PeakResidentKB() - before, 32 * 1024);
  if (roms) {
    EXPECT_EQ(roms->Main[0], 0x31);
  } else {
    EXPECT_EQ(roms.error().MissingFiles, std::vector<std::string>{"s1.2d"}) << roms.error().Message;
  }

  const Outcome r = RunHeadless({"--frames", "3", tmp.Path("claims.zip")});
  EXPECT_EQ(r.Status, roms ? 0 : 1) << r.Out;
}

TEST(HostileZips, AnEntryThatInflatesToAQuarterGigabyte) {
  // A genuine "s1.2d" of 256 MiB, almost all zeros: its first 2048 bytes are
  // all the board uses, and that is about all that is read.
  TempDir tmp;
  const Bytes zeros = DeflateOf(size_t{256} << 20, {0x42});
  uLong crc = crc32(0, nullptr, 0);
  const Bytes chunk(1 << 20, 0);
  for (int i = 0; i < 256; i++) crc = crc32(crc, chunk.data(), static_cast<uInt>(chunk.size()));
  const uint8_t last = 0x42;
  crc = crc32(crc, &last, 1);
  const Bytes zip = SetWith([&](RawZip& z) {
    z.Add("s1.2d", 8, zeros, static_cast<uint32_t>(crc), static_cast<uint32_t>((size_t{256} << 20) + 1));
  });
  WriteText(tmp.Path("bomb.zip"), Text(zip));

  const long before = PeakResidentKB();
  const auto roms = assets::Load({tmp.Path("bomb.zip")});
  EXPECT_LT(PeakResidentKB() - before, 32 * 1024);
  ASSERT_TRUE(roms.has_value()) << roms.error().Message;
  EXPECT_EQ(roms->Main[0], 0);
}

}  // namespace
}  // namespace reliability
