// The lock on a file, as the libretro core takes it on its statistics: one
// holder at a time, a second open of the same file in the same process
// refused as another process's would be (a front end's second instance of
// the core), the lock ending with its holder, the file itself left alone.
// The same test runs on both systems' locks.

#include "files/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "common/utf8_path.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using testsupport::TempDir;

TEST(FileLock, OneHolderAtATimeUntilItEnds) {
  TempDir s;
  // "é" and "日本" in UTF-8: the path is taken as the program carries it.
  for (const std::string name : {"stats.json.lock", "Zo\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.lock"}) {
    SCOPED_TRACE(name);
    const std::string path = s.Path(name);
    std::optional<FileLock> first = FileLock::TryTake(path);
    ASSERT_TRUE(first.has_value()) << "a missing lock file is made";
    EXPECT_TRUE(std::filesystem::exists(common::Utf8Path(path)));
    EXPECT_FALSE(FileLock::TryTake(path).has_value()) << "a second holder while the first holds it";
    EXPECT_FALSE(FileLock::TryTake(path).has_value()) << "a refused try leaves the lock as it was";
    first.reset();
    std::optional<FileLock> second = FileLock::TryTake(path);
    EXPECT_TRUE(second.has_value()) << "the lock ends with its holder";
    EXPECT_TRUE(std::filesystem::exists(common::Utf8Path(path))) << "the file stays behind";
  }
}

TEST(FileLock, MovingTheLockKeepsItAndReplacingItEndsTheOldOne) {
  TempDir s;
  const std::string a = s.Path("a.lock"), b = s.Path("b.lock");
  std::optional<FileLock> taken = FileLock::TryTake(a);
  ASSERT_TRUE(taken.has_value());
  FileLock moved = std::move(*taken);
  taken.reset();  // the moved-from lock going away ends nothing
  EXPECT_FALSE(FileLock::TryTake(a).has_value());

  std::optional<FileLock> other = FileLock::TryTake(b);
  ASSERT_TRUE(other.has_value());
  moved = std::move(*other);  // a's lock ends, b's goes on in moved
  EXPECT_TRUE(FileLock::TryTake(a).has_value());
  EXPECT_FALSE(FileLock::TryTake(b).has_value());
}

TEST(FileLock, LeavesTheFilesContentAlone) {
  TempDir s;
  const std::string path = s.Path("held.lock");
  testsupport::WriteText(path, "someone's text");
  {
    const std::optional<FileLock> lock = FileLock::TryTake(path);
    ASSERT_TRUE(lock.has_value());
  }
  EXPECT_EQ(testsupport::ReadText(path), "someone's text");
}

TEST(FileLock, NoneInAMissingFolder) {
  TempDir s;
  EXPECT_FALSE(FileLock::TryTake(s.Path("missing/stats.json.lock")).has_value());
  EXPECT_FALSE(std::filesystem::exists(common::Utf8Path(s.Path("missing"))));
}

}  // namespace
}  // namespace files
