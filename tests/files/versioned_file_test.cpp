// The envelope of the binary files: what it writes, and every way a file is
// refused, with the problem it names.

#include "files/versioned_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "support/files.h"

namespace files {
namespace {

using testsupport::Reseal;

constexpr FileFormat kFormat{.Magic = "TESTFILE", .Version = 2, .Noun = "test"};
// The bytes all differ, so a wrong byte order would show: little-endian puts 0x88 first, at byte
// 12.
constexpr uint64_t kRomSet = 0x1122334455667788u;

// 31 bytes in all: the header in 0 to 19, the data's size in 20 to 23, the data in 24 to 26 and
// the checksum in 27 to 30. The damage cases below rely on these offsets.
std::vector<uint8_t> Good() { return WrapFile(kFormat, kRomSet, std::vector<uint8_t>{10, 20, 30}); }

TEST(VersionedFile, AGoodFileGivesItsDataBack) {
  const std::vector<uint8_t> file = Good();
  ASSERT_EQ(file.size(), kEnvelopeBytes + 3);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "TESTFILE");
  EXPECT_EQ(file[8], 2);      // version, little-endian
  EXPECT_EQ(file[12], 0x88);  // the ROM set, little-endian
  EXPECT_EQ(file[20], 3);     // the data's size
  auto read = UnwrapFile(kFormat, file, kRomSet);
  ASSERT_TRUE(read.has_value()) << read.error().Message;
  EXPECT_EQ(read->Version, 2u);
  EXPECT_EQ(std::vector<uint8_t>(read->Data.begin(), read->Data.end()), (std::vector<uint8_t>{10, 20, 30}));

  // An older version is still read: the program decides what to do with it.
  std::vector<uint8_t> older = file;
  // Reseal must follow the change, or the old checksum would get the file refused before its
  // version could be returned.
  older[8] = 1;
  Reseal(older);
  EXPECT_EQ(UnwrapFile(kFormat, older, kRomSet)->Version, 1u);
}

TEST(VersionedFile, WrittenInPlaceItIsTheSameFileInTheSameRoom) {
  // The largest file below takes 28 + 60 = 88 bytes, which fits in these 100, so the vector has no
  // need to move its storage.
  std::vector<uint8_t> file(100, 0xEE);  // an earlier, longer file's bytes
  const uint8_t* room = file.data();
  for (const std::vector<uint8_t>& data :
       {std::vector<uint8_t>{10, 20, 30}, std::vector<uint8_t>{}, std::vector<uint8_t>(60, 7)}) {
    // The three calls depend on their order. StartFile is not told how much data will follow, so
    // the size and the checksum can be right only once FinishFile has run after the data.
    StartFile(kFormat, kRomSet, file);
    common::ByteWriter(file).Bytes(data);
    FinishFile(file);
    EXPECT_EQ(file, WrapFile(kFormat, kRomSet, data)) << data.size() << " bytes of data";
    EXPECT_EQ(file.data(), room) << "written in the room it had";
  }
}

TEST(VersionedFile, RefusesWhatIsWrongAndSaysWhat) {
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
    FileProblem Problem;
    const char* Says;
  };
  // Where Reseal is called the checksum is good again, so the refusal comes from the changed field
  // itself. A short file is measured against 28 bytes until its size field can be read, then
  // against 28 plus that size: 31 for the real size, 228 when the field says 200. The two bytes PK
  // are also too short, yet count as foreign because they already differ from the magic; an empty
  // file or the magic alone does not differ, and counts as cut short. In the ROM set message the
  // file's own set comes first.
  const Case cases[] = {
      {"empty", [](auto& f) { f.clear(); }, FileProblem::kTruncated, "cut short: 0 of 28 bytes"},
      {"magic alone", [](auto& f) { f.resize(8); }, FileProblem::kTruncated, "cut short: 8 of 28 bytes"},
      {"header alone", [](auto& f) { f.resize(24); }, FileProblem::kTruncated, "cut short: 24 of 31 bytes"},
      {"last byte missing", [](auto& f) { f.pop_back(); }, FileProblem::kTruncated, "cut short: 30 of 31 bytes"},
      {"a byte too many", [](auto& f) { f.push_back(0); }, FileProblem::kDamaged, "1 bytes more than its header"},
      {"another magic", [](auto& f) { f[0] = 'X'; }, FileProblem::kForeign, "not a Raidline test file"},
      {"the start of another file",
       [](auto& f) {
         f = {'P', 'K'};
       },
       FileProblem::kForeign, "not a Raidline"},
      {"a newer version",
       [](auto& f) {
         f[8] = 3;
         Reseal(f);
       },
       FileProblem::kNewer, "format version 3, newer than this program reads (2)"},
      {"version 0",
       [](auto& f) {
         f[8] = 0;
         Reseal(f);
       },
       FileProblem::kDamaged, "format version 0"},
      {"a changed data byte", [](auto& f) { f[25] ^= 1; }, FileProblem::kDamaged, "checksum does not match"},
      {"a changed checksum", [](auto& f) { f.back() ^= 0x80; }, FileProblem::kDamaged, "checksum does not match"},
      {"a data size beyond the file",
       [](auto& f) {
         f[20] = 200;
         Reseal(f);
       },
       FileProblem::kTruncated, "cut short: 31 of 228 bytes"},
      {"another ROM set",
       [](auto& f) {
         f[12] = 0x89;
         Reseal(f);
       },
       FileProblem::kOtherRomSet, "made on another ROM set (1122334455667789; this one is 1122334455667788)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case damages a fresh file, so no change carries over into the next.
    std::vector<uint8_t> file = Good();
    c.Damage(file);
    auto read = UnwrapFile(kFormat, file, kRomSet);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().Code, ProblemCode(c.Problem)) << read.error().Message;
    EXPECT_NE(read.error().Message.find(c.Says), std::string::npos) << read.error().Message;
  }
}

}  // namespace
}  // namespace files
