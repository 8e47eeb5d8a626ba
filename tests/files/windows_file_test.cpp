// The program's files on Windows: saving through a temporary file and a
// rename, the read-only attribute, damaged files kept aside, and names that
// are not ASCII, which the program carries as UTF-8 and Windows takes as
// wide characters.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/utf8_path.h"
#include "files/atomic_file.h"
#include "files/folder.h"
#include "files/small_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace files {
namespace {

using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

// "é" and "日本" in UTF-8.
constexpr const char* kUserFolder = "Zo\xC3\xA9/\xE6\x97\xA5\xE6\x9C\xAC";

void SetReadOnly(const std::string& path, bool readOnly) {
  const std::wstring wide = common::Utf8Path(path).wstring();
  SetFileAttributesW(wide.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFile, SavesReplacesAndReadsBackUnderANonAsciiName) {
  TempDir s;
  const std::string folder = s.Path(kUserFolder);
  MakeFolder(folder);
  ASSERT_TRUE(std::filesystem::is_directory(common::Utf8Path(folder)));
  const std::string path = folder + "\\settings.json";

  ASSERT_TRUE(WriteFileAtomic(path, std::string("a\0b\r\nc", 6)));
  EXPECT_EQ(ReadSmallFile(path), std::string("a\0b\r\nc", 6)) << "bytes as written, no text-mode line ends";
  ASSERT_TRUE(WriteFileAtomic(path, "{}"));
  EXPECT_EQ(ReadSmallFile(path), "{}");
  EXPECT_EQ(s.Names().size(), 1u) << "no temporary file left beside the user folder";

  std::FILE* f = OpenFile(folder + "\\capture.wav", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("RIFF", f);
  std::fclose(f);
  EXPECT_EQ(ReadText(folder + "\\capture.wav"), "RIFF");
  EXPECT_FALSE(ReadSmallFile(folder).has_value()) << "a folder is not a file";
  EXPECT_FALSE(ReadSmallFile(folder + "\\missing.json").has_value());
}

TEST(WindowsFile, ARefusedSaveChangesNothingAndSaysWhy) {
  struct Case {
    const char* name;
    const char* op;     // the step named first in the message
    bool readOnlyFile;  // settings.json carries the read-only attribute
    bool folderNamed;   // a folder holds the name settings.json
  };
  const Case cases[] = {
      {"the user made the file read-only", "write", true, false},
      {"a folder has the file's name", "write", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir s;
    const std::string path = s.Path("settings.json");
    if (c.folderNamed) {
      MakeFolder(path);
    } else {
      WriteText(path, "old");
    }
    if (c.readOnlyFile) SetReadOnly(path, true);
    const auto saved = WriteFileAtomic(path, "new");
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().Message.starts_with(std::string(c.op) + " " + path + ": ")) << saved.error().Message;
    if (!c.folderNamed) {
      EXPECT_EQ(ReadText(path), "old");
    }
    EXPECT_EQ(s.Names().size(), 1u);
    if (c.readOnlyFile) SetReadOnly(path, false);
  }
  EXPECT_FALSE(WriteFileAtomic("", "x"));
}

TEST(WindowsFile, ADamagedFileIsKeptAsideThenReplaced) {
  TempDir s;
  const std::string path = s.Path("stats.json");
  WriteText(path, "{not json");
  WriteText(path + ".bad", "older");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(ReplaceDamagedFile(path, "{}"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadText(path), "{}");
  EXPECT_EQ(ReadText(path + ".bad"), "{not json");
  EXPECT_NE(log.find("kept it as " + path + ".bad"), std::string::npos) << log;
}

}  // namespace
}  // namespace files
