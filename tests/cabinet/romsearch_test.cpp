#include "cabinet/romsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace cabinet {
namespace {

namespace fs = std::filesystem;

using Paths = std::vector<std::string>;

// A path as these tests write it, with "/" between folders. On Windows the
// program writes the folders it adds to a path with "\", which names the
// same place.
std::string Slashes(std::string path) {
#if defined(_WIN32)
  std::replace(path.begin(), path.end(), '\\', '/');
#endif
  return path;
}

Paths Slashes(Paths paths) {
  for (std::string& path : paths) path = Slashes(path);
  return paths;
}

TEST(SearchDirs, OrderAndCleaning) {
  struct Case {
    const char* Name;
    std::optional<std::string> Exe;
    std::optional<std::string> Home;
    Paths Want;
  };
  const Case cases[] = {
      {"executable and home known",
       "/opt/games/raidline/bin/raidline",
       "/home/ann",
       {".", "/opt/games/raidline/bin", "/opt/games/raidline/bin/roms", "/opt/games/raidline/Resources", "/opt",
        "/home/ann"}},
      {"ancestors stop at the root", "/bin/raidline", std::nullopt, {".", "/bin", "/bin/roms", "/Resources", "/"}},
      {"executable unknown", std::nullopt, "/home/ann", {".", "/home/ann"}},
      {"nothing known", std::nullopt, std::nullopt, {"."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Slashes(SearchDirs(c.Exe, c.Home)), c.Want);
  }
}

#if defined(__linux__)
TEST(SearchDirs, StartsWithTheWorkingFolderThenTheExecutablesFolder) {
  const Paths dirs = SearchDirs();
  ASSERT_GE(dirs.size(), 5u);
  EXPECT_EQ(dirs[0], ".");
  EXPECT_EQ(dirs[1], fs::read_symlink("/proc/self/exe").parent_path().string());
}
#endif

// A folder layout under a fresh temporary folder; the working folder is moved
// into it for the test and back afterwards, before the folder goes.
class FindRomsTest : public ::testing::Test {
 protected:
  void SetUp() override { oldCwd_ = fs::current_path(); }
  void TearDown() override { fs::current_path(oldCwd_); }
  std::string ZipAt(const std::string& dir) {
    fs::create_directories(root_ / dir);
    const fs::path p = root_ / dir / "raidline.zip";
    testsupport::WriteText(p.string(), "PK");
    return p.string();
  }
  void Enter(const std::string& dir) {
    fs::create_directories(root_ / dir);
    fs::current_path(root_ / dir);
  }
  testsupport::TempDir tmp_;
  const fs::path root_ = tmp_.Dir();
  fs::path oldCwd_;
};

TEST_F(FindRomsTest, FindsEachExistingZipOnceInSearchOrder) {
  const std::string inHome = ZipAt("home");
  const std::string inTop = ZipAt("");
  const std::string inResources = ZipAt("build/app/Resources");
  const std::string inRoms = ZipAt("build/app/bin/roms");
  const std::string inBin = ZipAt("build/app/bin");
  const std::string inWork = ZipAt("work");
  ZipAt("build/app");  // not a searched folder
  Enter("work");
  // The executable's folder is three levels down, so its third ancestor is
  // the root of the layout.
  const Paths dirs = SearchDirs((root_ / "build/app/bin/raidline").string(), (root_ / "home").string());
  EXPECT_EQ(Slashes(FindRoms(dirs)), Slashes(Paths{inWork, inBin, inRoms, inResources, inTop, inHome}));
}

TEST_F(FindRomsTest, TheWorkingFolderAndTheExecutablesFolderCountOnce) {
  const std::string inBin = ZipAt("app/bin");
  Enter("app/bin");
  const Paths dirs = SearchDirs((root_ / "app/bin/raidline").string(), (root_ / "app/bin/../bin").string());
  EXPECT_EQ(Slashes(FindRoms(dirs)), Slashes(Paths{inBin}));
}

TEST_F(FindRomsTest, NothingFoundIsAnEmptyList) {
  ZipAt("work/sub");
  Enter("work");
  EXPECT_EQ(FindRoms(SearchDirs((root_ / "build/app/bin/raidline").string(), (root_ / "home").string())), Paths{});
}

// What a searched folder holds under the name raidline.zip.
enum class Copy {
  kNone,
  kEmpty,      // a file of no bytes
  kPartial,    // the set without "c1.5h"
  kComplete,   // the whole set
  kComplete2,  // the whole set again, with other contents
};

// The byte every file of a copy is filled with, so the copy a set came from
// shows in every region.
uint8_t MarkOf(Copy copy) {
  switch (copy) {
    case Copy::kPartial:
      return 0x33;
    case Copy::kComplete2:
      return 0x22;
    default:
      return 0x11;
  }
}

// Tries each found copy on its own: a copy that is broken or lacks files,
// wherever it lies, neither spoils a complete one nor lends it files.
TEST_F(FindRomsTest, LoadFoundStartsWithTheFirstCompleteCopy) {
  struct Case {
    const char* Name;
    Copy Work, Bin, Home;  // the working folder, the executable's folder, the home folder, searched so
    Copy Want;             // the copy loaded; kNone when the start fails
    std::string Problem;   // then the text; "@" stands for the case's folder
  };
  const Case cases[] = {
      {"an empty copy at home is passed over", Copy::kComplete, Copy::kNone, Copy::kEmpty, Copy::kComplete, ""},
      {"an empty copy first is passed over", Copy::kEmpty, Copy::kNone, Copy::kComplete, Copy::kComplete, ""},
      {"a partial copy later lends no files", Copy::kComplete, Copy::kPartial, Copy::kNone, Copy::kComplete, ""},
      {"a partial copy first is passed over", Copy::kPartial, Copy::kComplete, Copy::kEmpty, Copy::kComplete, ""},
      {"the first of two complete copies", Copy::kNone, Copy::kComplete, Copy::kComplete2, Copy::kComplete, ""},
      {"two incomplete: the first one's missing files, named in full", Copy::kPartial, Copy::kNone, Copy::kEmpty,
       Copy::kNone, "Found:\n  @/work/raidline.zip\n\nbut these files are missing:\n c1.5h"},
      {"two incomplete: the first one would not open", Copy::kNone, Copy::kEmpty, Copy::kPartial, Copy::kNone,
       "Could not load the ROMs:\n@/app/bin/raidline.zip: Not a zip archive"},
      {"no copy at all", Copy::kNone, Copy::kNone, Copy::kNone, Copy::kNone, RomProblem(common::Error{}, {})},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    const std::string dir = "case" + std::to_string(i);
    // The executable's folder lies three levels down, so that its third
    // ancestor, also searched, is inside the test's folder.
    for (auto [folder, copy] : {std::pair{"work", c.Work}, {"app/bin", c.Bin}, {"home", c.Home}}) {
      const fs::path zip = root_ / dir / folder / "raidline.zip";
      fs::create_directories(zip.parent_path());
      if (copy == Copy::kEmpty) testsupport::WriteText(zip.string(), "");
      if (copy == Copy::kNone || copy == Copy::kEmpty) continue;
      std::vector<testsupport::ZipEntry> entries;
      for (const assets::RomFile& f : assets::kRomFiles) {
        if (copy == Copy::kPartial && f.Name == "c1.5h") continue;
        entries.push_back({std::string(f.Name), std::vector<uint8_t>(f.Size, MarkOf(copy))});
      }
      ASSERT_EQ(testsupport::WriteZip(zip.string(), entries), "");
    }
    Enter(dir + "/work");
    const auto roms =
        LoadFound(FindRoms(SearchDirs((root_ / dir / "app/bin/raidline").string(), (root_ / dir / "home").string())));
    if (c.Want == Copy::kNone) {
      ASSERT_FALSE(roms.has_value());
      std::string want = c.Problem;
      if (const size_t at = want.find('@'); at != std::string::npos) want.replace(at, 1, (root_ / dir).string());
      EXPECT_EQ(Slashes(roms.error().Message), Slashes(want));
      continue;
    }
    ASSERT_TRUE(roms.has_value()) << roms.error().Message;
    assets::Roms got = *roms;
    for (const assets::RomFile& f : assets::kRomFiles) {
      EXPECT_EQ(assets::RegionBytes(got, f.Dest)[f.Offset], MarkOf(c.Want)) << f.Name;
    }
  }
}

// Archives named on the command line are read together as before: a set may
// be spread over several, and the later archive's file wins.
TEST(LoadNamed, ReadsTheArchivesTogether) {
  testsupport::TempDir tmp;
  std::vector<testsupport::ZipEntry> most, rest;
  for (const assets::RomFile& f : assets::kRomFiles) {
    (f.Name == "c1.5h" ? rest : most).push_back({std::string(f.Name), std::vector<uint8_t>(f.Size, 0x11)});
  }
  rest.push_back({"s1.2d", std::vector<uint8_t>(2048, 0x22)});
  ASSERT_EQ(testsupport::WriteZip(tmp.Path("most.zip"), most), "");
  ASSERT_EQ(testsupport::WriteZip(tmp.Path("rest.zip"), rest), "");

  auto roms = LoadNamed({tmp.Path("most.zip"), tmp.Path("rest.zip")});
  ASSERT_TRUE(roms.has_value()) << roms.error().Message;
  EXPECT_EQ(roms->Main[0x0000], 0x22) << "s1.2d from the later archive";
  EXPECT_EQ(roms->Gfx[0x0800], 0x11) << "c1.5h from the only archive that has it";

  // One named archive that is not complete: its problem under its base name.
  roms = LoadNamed({tmp.Path("most.zip")});
  ASSERT_FALSE(roms.has_value());
  EXPECT_EQ(roms.error().Message, "Found:\n  most.zip\n\nbut these files are missing:\n c1.5h");
  EXPECT_EQ(roms.error().MissingFiles, Paths{"c1.5h"});
}

// An archive with no entries at all: the end-of-directory record alone.
void WriteEmptyZip(const std::string& path) {
  std::string eocd = "PK\x05\x06";
  eocd.append(18, '\0');
  testsupport::WriteText(path, eocd);
}

// The error assets::Load gives for a set that lacks these files.
common::Error Missing(std::vector<std::string> files) {
  std::string message = "missing ROM files:";
  for (const std::string& name : files) message += " " + name;
  return common::Error{.Message = message, .MissingFiles = std::move(files)};
}

TEST(RomProblem, Texts) {
#if defined(_WIN32)
  const std::string notFound =
      "ROM set not found.\n\nPut raidline.zip next to\nraidline.exe, or drag the zip\nonto the exe.";
#else
  const std::string notFound =
      "ROM set not found.\n\nPut raidline.zip next to\nraidline, or pass the zip's path\non the command line.";
#endif
  struct Case {
    const char* Name;
    common::Error Err;
    std::vector<std::string> Paths;
    std::string Want;
  };
  const Case cases[] = {
      {"no archive found", Missing({"c01s.6e"}), {}, notFound},
      {"the worked example: two files short",
       Missing({"c01s.6e", "c1.5h"}),
       {"/home/ann/raidline.zip"},
       "Found:\n  raidline.zip\n\nbut these files are missing:\n c01s.6e c1.5h"},
      {"four missing end with a line break",
       Missing({"c01s.6e", "c1.5h", "c2.5f", "ot1.5c"}),
       {"a/one.zip", "b/two.zip/"},
       "Found:\n  one.zip\n  two.zip\n\nbut these files are missing:\n c01s.6e c1.5h c2.5f ot1.5c\n"},
      {"an archive that would not open",
       common::Error{.Message = "set.zip: Not a zip archive"},
       {"/roms/set.zip"},
       "Could not load the ROMs:\nset.zip: Not a zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RomProblem(c.Err, c.Paths), c.Want);
  }
}

TEST(RomProblem, AllFourteenMissingFromAnEmptyArchive) {
  const fs::path zip = fs::temp_directory_path() / ("raidline-empty-" + std::to_string(::getpid()) + ".zip");
  WriteEmptyZip(zip.string());
  const Paths paths{zip.string()};
  const auto roms = assets::Load(paths);
  fs::remove(zip);
  ASSERT_FALSE(roms.has_value());
  EXPECT_EQ(RomProblem(roms.error(), paths), "Found:\n  " + zip.filename().string() +
                                                 "\n\nbut these files are missing:\n"
                                                 " c01s.6e c1.5h c2.5f ot1.5c\n"
                                                 " ot2.5d ot3.5e s1.2d s2.2e\n"
                                                 " s3.2f s4.2h s5.2j s6.2l\n"
                                                 " s7.2m s8.2p");
}

// A path named on the command line that does not exist is a load error, not
// "ROM set not found": the list of paths is not empty.
TEST(RomProblem, AMissingArchivePathIsALoadError) {
  const Paths paths{"/nonexistent/folder/mine.zip"};
  const auto roms = assets::Load(paths);
  ASSERT_FALSE(roms.has_value());
  const std::string text = RomProblem(roms.error(), paths);
  EXPECT_TRUE(text.starts_with("Could not load the ROMs:\nmine.zip: ")) << text;
  EXPECT_GT(text.size(), std::string("Could not load the ROMs:\nmine.zip: ").size()) << text;
}

}  // namespace
}  // namespace cabinet
