// Atomic saves on their own; how the statistics and settings files use them
// is tested with those files.

#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/folder.h"
#include "support/files.h"
#include "support/modes.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using testsupport::ModeOf;
using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::Umask;
using testsupport::WriteText;

TEST(AtomicFile, WritesBytesWithTheGivenModeBesideALeftoverTemporaryName) {
  TempDir s;
  Umask mask(022);
  const std::string path = s.Path("settings.json");
  // Temporary files of saves that died earlier do not stand in the way.
  for (int i = 0; i < 50; ++i) WriteText(path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i), "x");
  const std::string bytes("a\0b\nc", 5);
  ASSERT_TRUE(WriteFileAtomic(path, bytes, 0600));
  EXPECT_EQ(ReadText(path), bytes);
  EXPECT_EQ(ModeOf(path), 0600);
  // The mode is for a new file; one that is there keeps its own.
  ASSERT_TRUE(WriteFileAtomic(path, "", 0644));
  EXPECT_EQ(ReadText(path), "");
  EXPECT_EQ(ModeOf(path), 0600);
  EXPECT_FALSE(WriteFileAtomic("", "x"));
}

// The error names the step, the file and the system's reason, in one line
// fit for the log, and keeps the reason's code.
TEST(AtomicFile, AFailureSaysWhatWhereAndWhy) {
  TempDir s;
  std::filesystem::create_directories(s.Path("stats.json/inside"));
  const auto saved = WriteFileAtomic(s.Path("stats.json"), "{}");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().Message, "rename " + s.Path("stats.json") + ": Is a directory");
  EXPECT_EQ(saved.error().Code, std::errc::is_a_directory);
  EXPECT_TRUE(saved.error().MissingFiles.empty());
}

TEST(MakeFolder, MakesEveryMissingFolderWithMode0755) {
  TempDir s;
  Umask mask(022);
  MakeFolder(s.Path("a/b/raidline"));
  for (const char* folder : {"a", "a/b", "a/b/raidline"}) {
    EXPECT_TRUE(std::filesystem::is_directory(s.Path(folder))) << folder;
    EXPECT_EQ(ModeOf(s.Path(folder)), 0755) << folder;
  }
  MakeFolder(s.Path("a/b/raidline"));  // already there: nothing to do
  MakeFolder("");
  EXPECT_EQ(s.Names(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace files
