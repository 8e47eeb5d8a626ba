// The chunked envelope: a file written as it grows, read back whole or cut
// off anywhere, and every way one is refused.

#include "files/chunked_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// Version 2 leaves a higher number for the refusal test, which writes 3 over it. The magic's eight
// characters fill bytes 0 to 7, so the version starts at byte 8 and the ROM set at byte 12, where
// the damage cases write.
constexpr FileFormat kFormat{.Magic = "TESTFILE", .Version = 2, .Noun = "test"};
constexpr uint64_t kRomSet = 0x1122334455667788u;
// The empty chunk still takes its 8 bytes of framing, so the chunks end at 20 + 11 = 31, 31 + 8 =
// 39 and 39 + 13 = 52.
const std::vector<std::vector<uint8_t>> kChunks = {{1, 2, 3}, {}, {4, 5, 6, 7, 8}};

// A file of kChunks as the writer leaves it; the sizes of each chunk's
// data, each chunk ending at 20 + 8k + the data before.
std::vector<uint8_t> Written(const std::string& path) {
  auto writer = ChunkedWriter::Create(path, kFormat, kRomSet);
  EXPECT_TRUE(writer.has_value()) << writer.error().Message;
  // ASSERT_TRUE cannot stand in a function that returns a value, so this return is what keeps a
  // failed writer from being dereferenced below.
  if (!writer) return {};
  for (const auto& chunk : kChunks) EXPECT_TRUE((*writer)->Write(chunk).has_value());
  EXPECT_TRUE((*writer)->Finish().has_value());
  return ReadFile(path);
}

TEST(ChunkedFile, EachChunkReachesTheFileAsItIsWritten) {
  TempDir tmp;
  // Neither folder is there yet, so Create has to make both before it can open the file.
  const std::string path = tmp.Path("new/folder/run.bin");
  auto writer = ChunkedWriter::Create(path, kFormat, kRomSet);
  ASSERT_TRUE(writer.has_value()) << writer.error().Message;
  EXPECT_EQ(ReadFile(path).size(), kHeaderBytes) << "the header at once";
  ASSERT_TRUE((*writer)->Write(kChunks[0]).has_value());
  // Read while the writer still holds the file open.
  const std::vector<uint8_t> sofar = ReadFile(path);
  // Finish has not run, so these 20 + 8 + 3 = 31 bytes must already hold the chunk's size, data
  // and matching checksum.
  auto read = UnwrapChunks(kFormat, sofar, kRomSet);
  ASSERT_TRUE(read.has_value()) << read.error().Message;
  ASSERT_EQ(read->Chunks.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(read->Chunks[0].begin(), read->Chunks[0].end()), kChunks[0]);
  EXPECT_TRUE((*writer)->Finish().has_value());
}

TEST(ChunkedFile, ACutFileReadsUpToItsLastWholeChunk) {
  TempDir tmp;
  const std::vector<uint8_t> file = Written(tmp.Path("run.bin"));
  ASSERT_EQ(file.size(), kHeaderBytes + 3 * 8 + 8);
  std::vector<size_t> ends;  // where each chunk ends
  size_t at = kHeaderBytes;
  for (const auto& chunk : kChunks) ends.push_back(at += 8 + chunk.size());
  // Both ends are included. Cuts at 20 to 30 hold no whole chunk and are refused, 31 to 38 give
  // one chunk, 39 to 51 give two, and 52 gives all three.
  for (size_t cut = kHeaderBytes; cut <= file.size(); cut++) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const std::span<const uint8_t> part = std::span<const uint8_t>(file).first(cut);
    auto read = UnwrapChunks(kFormat, part, kRomSet);
    const size_t whole =
        static_cast<size_t>(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
    if (whole == 0) {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().Code, ProblemCode(FileProblem::kTruncated)) << read.error().Message;
      continue;
    }
    ASSERT_TRUE(read.has_value()) << read.error().Message;
    EXPECT_EQ(read->Version, 2u);
    ASSERT_EQ(read->Chunks.size(), whole);
    // A cut tail is reported, not refused: at 45 bytes two chunks come back and 45 - 39 = 6 bytes
    // are left over. A cut exactly on a chunk's end leaves 0, just as the whole file does.
    EXPECT_EQ(read->CutBytes, cut - ends[whole - 1]);
    for (size_t k = 0; k < whole; k++) {
      EXPECT_EQ(std::vector<uint8_t>(read->Chunks[k].begin(), read->Chunks[k].end()), kChunks[k]) << "chunk " << k;
    }
  }
}

TEST(ChunkedFile, RefusesWhatIsWrongAndSaysWhat) {
  TempDir tmp;
  const std::vector<uint8_t> good = Written(tmp.Path("run.bin"));
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
    FileProblem Problem;
    const char* Says;
  };
  // The first chunk has its size at bytes 20 to 23, data at 24 to 26 and checksum at 27 to 30.
  // With the header alone no size can be read, so the message asks for the least a chunk takes, 20
  // + 8 = 28; at 30 bytes the size 3 is there and gives 31. The newer version is written without
  // mending a checksum and still must give kNewer, so the version is judged before the checksums.
  // A bad checksum in the last chunk refuses the file, though the two chunks before it are good.
  const Case cases[] = {
      {"header alone", [](auto& f) { f.resize(kHeaderBytes); }, FileProblem::kTruncated, "cut short: 20 of 28 bytes"},
      {"the first chunk cut", [](auto& f) { f.resize(30); }, FileProblem::kTruncated, "cut short: 30 of 31 bytes"},
      {"another magic", [](auto& f) { f[0] = 'X'; }, FileProblem::kForeign, "not a Raidline test file"},
      {"a newer version", [](auto& f) { f[8] = 3; }, FileProblem::kNewer, "format version 3, newer"},
      {"a changed data byte", [](auto& f) { f[24] ^= 1; }, FileProblem::kDamaged, "checksum of its chunk 1"},
      {"a changed byte in the last chunk", [](auto& f) { f[f.size() - 5] ^= 1; }, FileProblem::kDamaged,
       "checksum of its chunk 3"},
      // The checksums carry on from the header: a chunk moved, or a header
      // changed, no longer matches.
      {"the ROM set changed", [](auto& f) { f[12] ^= 1; }, FileProblem::kDamaged, "checksum of its chunk 1"},
      {"the empty chunk left out", [](auto& f) { f.erase(f.begin() + 31, f.begin() + 39); }, FileProblem::kDamaged,
       "checksum of its chunk 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> file = good;
    c.Damage(file);
    auto read = UnwrapChunks(kFormat, file, kRomSet);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().Code, ProblemCode(c.Problem)) << read.error().Message;
    EXPECT_NE(read.error().Message.find(c.Says), std::string::npos) << read.error().Message;
  }
  // The file is intact here and only the caller's ROM set differs. The table's changed ROM set
  // gives kDamaged instead, because the checksum has to fail before the sets are compared.
  auto other = UnwrapChunks(kFormat, good, kRomSet + 1);
  ASSERT_FALSE(other.has_value());
  EXPECT_EQ(other.error().Code, ProblemCode(FileProblem::kOtherRomSet)) << other.error().Message;
}

TEST(ChunkedFile, APlaceThatTakesNoFileIsRefusedAtOnce) {
  TempDir tmp;
  testsupport::WriteFile(tmp.Path("plain"), {1});
  testsupport::WriteFile(tmp.Path("locked.bin"), {1});
  std::filesystem::permissions(tmp.Path("locked.bin"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  struct Case {
    const char* Name;
    std::string Path;
    std::string Says;
  };
  const Case cases[] = {
      {"under a file", tmp.Path("plain/run.bin"), "create " + tmp.Path("plain/run.bin") + ": "},
      {"a folder", tmp.Path(""), "create "},
      {"a file without its write bit", tmp.Path("locked.bin"), "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto writer = ChunkedWriter::Create(c.Path, kFormat, kRomSet);
    ASSERT_FALSE(writer.has_value());
    EXPECT_NE(writer.error().Message.find(c.Says), std::string::npos) << writer.error().Message;
  }
  // An open that emptied the file before failing would show here as a missing byte.
  EXPECT_EQ(ReadFile(tmp.Path("locked.bin")), std::vector<uint8_t>{1}) << "left as it was";
}

}  // namespace
}  // namespace files
