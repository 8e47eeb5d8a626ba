/*
 * Builds zip archives in a temporary directory, passes their paths to Load and checks either the
 * bytes that land in the ROM regions or the error that comes back. FullSet supplies good files,
 * mostly with s1.2d left out so that a test can add its own variant of that one file. Content
 * makes rows and copies differ, which lets Holds tell whose bytes were kept, and MissingOf turns a
 * failed load into a list of names to compare. Tests that spoil archive bytes put their entry
 * first, because the fixture helpers work on the first entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "assets/roms.h"
#include "zip_fixture.h"

namespace assets {
namespace {

using testing::Entry;
using testing::TempDir;
using testing::WriteZip;

// Recognisable contents: byte i of a file differs per row and per copy, so a
// misplaced, shifted or stale image shows.
std::vector<uint8_t> Content(size_t row, size_t size, int copy = 0) {
  std::vector<uint8_t> data(size);
  // The sum wraps at 256, so i * 7 alone would repeat on each 256-byte page; the (i >> 8) * 3 term
  // makes neighbouring pages differ. In row 0, byte 0 is 1 for copy 0 and 203 for copy 2, and byte
  // 256 of copy 0 is 4.
  for (size_t i = 0; i < size; i++) data[i] = static_cast<uint8_t>(row * 29 + copy * 101 + i * 7 + (i >> 8) * 3 + 1);
  return data;
}

// An unknown name records a failure and yields row 0, so that callers can still index kRomFiles.
size_t RowNamed(std::string_view name) {
  for (size_t i = 0; i < kRomFiles.size(); i++) {
    if (kRomFiles[i].Name == name) return i;
  }
  ADD_FAILURE() << "no row " << name;
  return 0;
}

// The fourteen files at their exact sizes, except those named in `leaveOut`.
std::vector<Entry> FullSet(int32_t method = ZIP_CM_DEFLATE, std::vector<std::string_view> leaveOut = {}) {
  std::vector<Entry> entries;
  for (size_t row = 0; row < kRomFiles.size(); row++) {
    // Leaving a row out does not renumber the others, so their bytes still match
    // Content(RowNamed(name), size).
    if (std::ranges::find(leaveOut, kRomFiles[row].Name) != leaveOut.end()) continue;
    entries.push_back({std::string(kRomFiles[row].Name), Content(row, kRomFiles[row].Size), method});
  }
  return entries;
}

// The bytes a row landed on.
std::span<const uint8_t> Placed(Roms& roms, std::string_view name) {
  // The position comes from kRomFiles itself, so this cannot show a wrong offset in the table; the
  // fixed addresses in FullSetLandsInPlace do that for some files.
  const RomFile& f = kRomFiles[RowNamed(name)];
  return RegionBytes(roms, f.Dest).subspan(f.Offset, f.Size);
}

// Compares just the bytes the row takes, so data may be longer than the chip: 4096 bytes offered
// for s1.2d must land as their first 2048. Data shorter than the row does not match.
bool Holds(Roms& roms, std::string_view name, const std::vector<uint8_t>& data) {
  std::span<const uint8_t> got = Placed(roms, name);
  return data.size() >= got.size() && std::equal(got.begin(), got.end(), data.begin());
}

// A successful load gives an empty list, and so does an error of another kind, which also records
// a failure. Comparing the result with a list of names therefore fails in both cases.
std::vector<std::string> MissingOf(const std::expected<Roms, common::Error>& result) {
  if (result.has_value()) return {};
  if (result.error().MissingFiles.empty()) {
    ADD_FAILURE() << "not a missing-files error: " << result.error().Message;
    return {};
  }
  return result.error().MissingFiles;
}

TEST(Load, FullSetLandsInPlace) {
  for (int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
    TempDir dir;
    ASSERT_EQ(WriteZip(dir.Path("set.zip"), FullSet(method)), "");
    auto roms = Load({dir.Path("set.zip")});
    ASSERT_TRUE(roms.has_value()) << roms.error().Message;
    for (size_t row = 0; row < kRomFiles.size(); row++) {
      EXPECT_TRUE(Holds(*roms, kRomFiles[row].Name, Content(row, kRomFiles[row].Size)))
          << kRomFiles[row].Name << " method " << method;
    }
    // Spot checks of the layout itself: the graphics halves are swapped
    // against the file names, and the sound program's last 2 KiB stay empty.
    EXPECT_EQ(roms->Gfx[0], Content(RowNamed("c2.5f"), 1)[0]);
    // The first byte of Content depends on the row and not on the size, so one generated byte is
    // enough to tell the halves apart.
    EXPECT_EQ(roms->Gfx[0x800], Content(RowNamed("c1.5h"), 1)[0]);
    // s8.2p fills the last 2 KiB of the main program: 0x3800 + 2047 = 0x3FFF.
    EXPECT_EQ(roms->Main[0x3FFF], Content(RowNamed("s8.2p"), 2048)[2047]);
    // Three sound chips of 0x800 bytes end at 0x1800.
    EXPECT_TRUE(std::all_of(roms->Sound.begin() + 0x1800, roms->Sound.end(), [](uint8_t b) { return b == 0; }));
  }
}

TEST(Load, NothingGivenMissesEverything) {
  auto result = Load({});
  ASSERT_FALSE(result.has_value());
  // The names come in character order: "c01s.6e" stands before "c1.5h" because '0' sorts below
  // '1'.
  EXPECT_EQ(MissingOf(result),
            (std::vector<std::string>{"c01s.6e", "c1.5h", "c2.5f", "ot1.5c", "ot2.5d", "ot3.5e", "s1.2d", "s2.2e",
                                      "s3.2f", "s4.2h", "s5.2j", "s6.2l", "s7.2m", "s8.2p"}));
  EXPECT_EQ(result.error().Message,
            "missing ROM files: c01s.6e c1.5h c2.5f ot1.5c ot2.5d ot3.5e s1.2d s2.2e s3.2f s4.2h s5.2j s6.2l s7.2m "
            "s8.2p");
  EXPECT_EQ(result.error().Code, std::error_code()) << "no archive failed to open";
}

// A name matches without regard to case and after dropping folders, split at either kind of slash,
// but what remains must be the whole file name. "Set/ROMS/S1.2d" fills the row, while "s1.2d/x" is
// a file called x.
TEST(Load, EntryNames) {
  struct Case {
    std::string Stored;
    bool Fills;
  };
  const Case cases[] = {
      {"s1.2d", true},      {"S1.2D", true}, {"roms/s1.2d", true}, {"Set/ROMS/S1.2d", true}, {"roms\\S1.2d", true},
      {"s1.2d.bak", false}, {"s1.2", false}, {"xs1.2d", false},    {"s1.2d/x", false},       {" s1.2d", false},
  };
  for (const Case& tc : cases) {
    TempDir dir;
    // With the real s1.2d left out, the load can succeed only if the stored name is accepted.
    std::vector<Entry> entries = FullSet(ZIP_CM_DEFLATE, {"s1.2d"});
    entries.push_back({tc.Stored, Content(0, 2048)});
    ASSERT_EQ(WriteZip(dir.Path("set.zip"), entries), "");
    auto roms = Load({dir.Path("set.zip")});
    if (tc.Fills) {
      ASSERT_TRUE(roms.has_value()) << tc.Stored << ": " << roms.error().Message;
      EXPECT_TRUE(Holds(*roms, "s1.2d", Content(0, 2048))) << tc.Stored;
    } else {
      EXPECT_EQ(MissingOf(roms), std::vector<std::string>{"s1.2d"}) << tc.Stored;
    }
  }
}

// A file needs at least its row's size and anything beyond that is ignored. c01s.6e loads with 32
// or 2048 bytes, but with 31 it is reported missing, just as if it were absent.
TEST(Load, FileSizes) {
  struct Case {
    std::string_view Name;
    size_t Size;
    bool Loads;
  };
  const Case cases[] = {
      {"s1.2d", 4096, true}, {"s1.2d", 2048, true},  {"s1.2d", 2047, false},  {"s1.2d", 0, false},
      {"c01s.6e", 32, true}, {"c01s.6e", 31, false}, {"c01s.6e", 2048, true}, {"ot3.5e", 65536, true},
  };
  for (const Case& tc : cases) {
    TempDir dir;
    std::vector<Entry> entries = FullSet(ZIP_CM_DEFLATE, {tc.Name});
    const std::vector<uint8_t> data = Content(RowNamed(tc.Name), tc.Size);
    entries.push_back({std::string(tc.Name), data});
    ASSERT_EQ(WriteZip(dir.Path("set.zip"), entries), "");
    auto roms = Load({dir.Path("set.zip")});
    if (tc.Loads) {
      ASSERT_TRUE(roms.has_value()) << tc.Name << " " << tc.Size << ": " << roms.error().Message;
      EXPECT_TRUE(Holds(*roms, tc.Name, data)) << tc.Name << " " << tc.Size;
    } else {
      EXPECT_EQ(MissingOf(roms), std::vector<std::string>{std::string(tc.Name)}) << tc.Name << " " << tc.Size;
    }
  }
}

// Archives are taken in the order given and entries in their order inside each one; the last entry
// with a matching name decides. Size is judged only after that, so a 2047-byte copy in the second
// archive displaces a good one and leaves the file missing.
TEST(Load, LaterEntryWins) {
  struct Copy {
    std::string Stored;
    size_t Size;
    int Tag;  // which copy, to tell them apart
  };
  struct Case {
    const char* Name;
    std::vector<Copy> First, Second;  // s1.2d entries in each archive
    int WantTag;                      // -1: reported missing
  };
  const Case cases[] = {
      {"later archive", {{"s1.2d", 2048, 1}}, {{"s1.2d", 2048, 2}}, 2},
      {"later archive even when too short", {{"s1.2d", 2048, 1}}, {{"S1.2D", 2047, 2}}, -1},
      {"later archive fixes a short one", {{"s1.2d", 100, 1}}, {{"s1.2d", 2048, 2}}, 2},
      {"later archive without the file", {{"s1.2d", 2048, 1}}, {}, 1},
      {"later entry in one archive", {{"s1.2d", 2048, 1}, {"roms/S1.2D", 2048, 2}}, {}, 2},
      {"later entry in one archive, too short", {{"s1.2d", 2048, 1}, {"old/s1.2d", 10, 2}}, {}, -1},
  };
  for (const Case& tc : cases) {
    TempDir dir;
    // libzip writes no file for an archive without entries, so b.zip always holds one more.
    std::vector<Entry> first = FullSet(ZIP_CM_DEFLATE, {"s1.2d"}), second = {{"readme.txt", {'h', 'i'}}};
    // Appended in the listed order, since the cases with two copies in one archive depend on which
    // comes last.
    for (const Copy& c : tc.First) first.push_back({c.Stored, Content(0, c.Size, c.Tag)});
    for (const Copy& c : tc.Second) second.push_back({c.Stored, Content(0, c.Size, c.Tag)});
    ASSERT_EQ(WriteZip(dir.Path("a.zip"), first), "");
    ASSERT_EQ(WriteZip(dir.Path("b.zip"), second), "");
    auto roms = Load({dir.Path("a.zip"), dir.Path("b.zip")});
    if (tc.WantTag < 0) {
      EXPECT_EQ(MissingOf(roms), std::vector<std::string>{"s1.2d"}) << tc.Name;
    } else {
      ASSERT_TRUE(roms.has_value()) << tc.Name << ": " << roms.error().Message;
      EXPECT_TRUE(Holds(*roms, "s1.2d", Content(0, 2048, tc.WantTag))) << tc.Name;
    }
  }
}

// An entry that cannot be read is treated as if it were not there, unlike a readable one that is
// too short, which still displaces an earlier copy.
TEST(Load, UnreadableEntriesAreSkipped) {
  struct Case {
    const char* Name;
    int32_t Method;
    uint16_t Encryption;
    // Edits the finished archive in memory; null where encryption alone keeps the entry from being
    // read.
    void (*Damage)(std::vector<uint8_t>& archive);
  };
  const Case cases[] = {
      {"checksum mismatch", ZIP_CM_STORE, ZIP_EM_NONE,
       [](std::vector<uint8_t>& a) { a[testing::FirstEntryData(a) + 100] ^= 0x40; }},
      {"broken deflate stream", ZIP_CM_DEFLATE, ZIP_EM_NONE,
       [](std::vector<uint8_t>& a) { a[testing::FirstEntryData(a)] = 0xFF; }},  // reserved block type
      {"unknown compression method", ZIP_CM_DEFLATE, ZIP_EM_NONE,
       [](std::vector<uint8_t>& a) { testing::SetFirstEntryMethod(a, 80); }},
      {"AES encrypted", ZIP_CM_DEFLATE, ZIP_EM_AES_256, nullptr},
      {"PKWARE encrypted", ZIP_CM_DEFLATE, ZIP_EM_TRAD_PKWARE, nullptr},
  };
  for (const Case& tc : cases) {
    // The argument 1 asks whether libzip can encrypt with this method, which depends on how the
    // library was built.
    if (tc.Encryption != ZIP_EM_NONE && !zip_encryption_method_supported(tc.Encryption, 1)) {
      GTEST_LOG_(INFO) << tc.Name << ": this libzip cannot write it, case left out";
      continue;
    }
    TempDir dir;
    // The damaged s1.2d comes first, so that its data starts right after the
    // archive's first header.
    std::vector<Entry> entries = {{"s1.2d", Content(0, 2048, 7), tc.Method, tc.Encryption}};
    for (Entry& e : FullSet(ZIP_CM_DEFLATE, {"s1.2d"})) entries.push_back(std::move(e));
    ASSERT_EQ(WriteZip(dir.Path("bad.zip"), entries), "");
    if (tc.Damage != nullptr) {
      std::vector<uint8_t> bytes = testing::ReadFile(dir.Path("bad.zip"));
      // The edits overwrite bytes in place and keep the archive's length, so the offsets in the
      // central directory stay valid and the archive still opens.
      tc.Damage(bytes);
      testing::WriteFile(dir.Path("bad.zip"), bytes);
    }
    ASSERT_EQ(WriteZip(dir.Path("good.zip"), FullSet()), "");

    EXPECT_EQ(MissingOf(Load({dir.Path("bad.zip")})), std::vector<std::string>{"s1.2d"}) << tc.Name;
    // A skipped entry replaces nothing: the earlier good copy stays.
    auto roms = Load({dir.Path("good.zip"), dir.Path("bad.zip")});
    ASSERT_TRUE(roms.has_value()) << tc.Name << ": " << roms.error().Message;
    // good.zip holds copy 0 and the damaged entry was made from copy 7, so bytes taken from the
    // wrong one would show.
    EXPECT_TRUE(Holds(*roms, "s1.2d", Content(0, 2048))) << tc.Name;
  }
}

// An archive that cannot be opened gives the second kind of error: no missing names, but a message
// and libzip's own code. The message carries only the last part of the path, so "absent/nope.zip"
// appears as "nope.zip" and the folder's trailing slash is gone.
TEST(Load, ArchivesThatCannotBeOpened) {
  TempDir dir;
  ASSERT_EQ(WriteZip(dir.Path("good.zip"), FullSet()), "");
  testing::WriteFile(dir.Path("notes.zip"), {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p', '\n'});
  testing::WriteFile(dir.Path("empty.zip"), {});
  std::filesystem::create_directory(dir.Path("folder.zip"));

  struct Case {
    std::vector<std::string> Paths;
    std::string Text;
    int Code;
  };
  const Case cases[] = {
      {{dir.Path("absent/nope.zip")}, "nope.zip: No such file", ZIP_ER_NOENT},
      {{dir.Path("notes.zip")}, "notes.zip: Not a zip archive", ZIP_ER_NOZIP},
      {{dir.Path("empty.zip")}, "empty.zip: Not a zip archive", ZIP_ER_NOZIP},
      {{dir.Path("folder.zip") + "/"}, "folder.zip: Operation not supported", ZIP_ER_OPNOTSUPP},
      // One bad archive fails the whole load, wherever it stands.
      {{dir.Path("good.zip"), dir.Path("nope.zip")}, "nope.zip: No such file", ZIP_ER_NOENT},
      {{dir.Path("nope.zip"), dir.Path("good.zip")}, "nope.zip: No such file", ZIP_ER_NOENT},
  };
  for (const Case& tc : cases) {
    auto result = Load(tc.Paths);
    ASSERT_FALSE(result.has_value()) << tc.Text;
    const common::Error& err = result.error();
    EXPECT_TRUE(err.MissingFiles.empty()) << tc.Text;
    EXPECT_EQ(err.Message, tc.Text);
    // Comparing whole error codes checks the category along with the number.
    EXPECT_EQ(err.Code, std::error_code(tc.Code, ZipCategory())) << tc.Text;
  }
}

TEST(Load, HugeEntryLoadsItsFirstBytes) {
  // 16 MiB that deflate into a few KiB: only the head of it is ever inflated.
  TempDir dir;
  std::vector<uint8_t> huge(16 << 20, 0);
  const std::vector<uint8_t> head = Content(0, 2048, 3);
  std::ranges::copy(head, huge.begin());
  std::vector<Entry> entries = FullSet(ZIP_CM_DEFLATE, {"s1.2d"});
  entries.push_back({"s1.2d", std::move(huge)});
  ASSERT_EQ(WriteZip(dir.Path("set.zip"), entries), "");
  // Guards the set-up: an archive below 1 MiB shows that the 16 MiB entry really was compressed.
  ASSERT_LT(std::filesystem::file_size(dir.Path("set.zip")), 1u << 20);

  auto roms = Load({dir.Path("set.zip")});
  ASSERT_TRUE(roms.has_value()) << roms.error().Message;
  EXPECT_TRUE(Holds(*roms, "s1.2d", head));
}

TEST(Load, ReadingStopsAt64KiB) {
  // A stored entry's checksum is only compared once the reader reaches its
  // end. Spoiling a byte past 64 KiB therefore shows whether anything read
  // that far: an entry read to its end would be rejected.
  struct Case {
    // SpoilAt counts from the start of the entry's data and must be below Size.
    size_t Size, SpoilAt;
    bool Loads;
  };
  const Case cases[] = {
      {40 << 10, 30 << 10, false},  // small enough to be read whole: the damage is seen
      {kMaxEntryBytes + 1, kMaxEntryBytes, true},
      {1 << 20, 512 << 10, true},
  };
  for (const Case& tc : cases) {
    TempDir dir;
    std::vector<Entry> entries = {{"s1.2d", Content(0, tc.Size, 5), ZIP_CM_STORE}};
    for (Entry& e : FullSet(ZIP_CM_DEFLATE, {"s1.2d"})) entries.push_back(std::move(e));
    ASSERT_EQ(WriteZip(dir.Path("set.zip"), entries), "");
    std::vector<uint8_t> bytes = testing::ReadFile(dir.Path("set.zip"));
    // Stored data sits in the archive unchanged, so SpoilAt can be added directly to the data's
    // offset. In the second case the spoiled byte is the entry's last and the first one past the
    // limit.
    bytes[testing::FirstEntryData(bytes) + tc.SpoilAt] ^= 0x01;
    testing::WriteFile(dir.Path("set.zip"), bytes);

    auto roms = Load({dir.Path("set.zip")});
    if (tc.Loads) {
      ASSERT_TRUE(roms.has_value()) << tc.Size << ": " << roms.error().Message;
      EXPECT_TRUE(Holds(*roms, "s1.2d", Content(0, 2048, 5))) << tc.Size;
    } else {
      EXPECT_EQ(MissingOf(roms), std::vector<std::string>{"s1.2d"}) << tc.Size;
    }
  }
}

}  // namespace
}  // namespace assets
