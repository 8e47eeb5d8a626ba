// Screenshots saved as PNG files: the picture whole, or an error and nothing
// on the disk changed, never an empty or cut-short file.

#include "capture/png_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "video/png.h"

namespace capture {
namespace {

using testsupport::TempDir;

#if defined(_WIN32)
constexpr const char* kNotAFolder = "";  // the system's own words
#else
// The system's text for ENOTDIR, the error for a path that runs through a regular file.
constexpr const char* kNotAFolder = "Not a directory";
#endif

// Width and height differ and each colour channel follows its own formula, so swapped axes or
// channels would show. The largest products, 36 * 7 = 252 and 20 * 11 = 220, still fit in a byte.
video::Image Picture() {
  video::Image picture(37, 21);
  for (int y = 0; y < picture.H; y++) {
    for (int x = 0; x < picture.W; x++) {
      picture.Set(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y), 255});
    }
  }
  return picture;
}

TEST(SavePNG, WritesThePictureWholeOrLeavesTheDiskAsItWas) {
  struct Case {
    const char* Name;
    const char* File;  // under the test's folder
    bool OldFile;      // a file is there already
    bool FullDisk;     // no write may add a byte
    bool Saved;
    const char* Reason;  // in the error's message
  };
  // "File too large" is the text of EFBIG, which a write past the process's file size limit gives;
  // the limit plays the full disk here.
  const Case cases[] = {
    {"a new file", "new.png", false, false, true, ""},
    {"over an old file", "old.png", true, false, true, ""},
    {"into a folder that is a file", "file/x.png", false, false, false, kNotAFolder},
#if !defined(_WIN32)
    {"a new file on a full disk", "full.png", false, true, false, "File too large"},
    {"over an old file on a full disk", "fullold.png", true, true, false, "File too large"},
#endif
  };
  TempDir tmp;
  testsupport::WriteText(tmp.Path("file"), "not a folder");
  const video::Image picture = Picture();
  // Gathers the names that must be in the folder once all cases have run; the cases share that
  // folder.
  std::vector<std::string> kept = {"file"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = tmp.Path(c.File);
    if (c.OldFile) testsupport::WriteText(path, "the old picture");
    // The limit lives only inside this lambda, so it is gone before the checks and the next case
    // write or read files.
    const auto saved = [&] {
#if !defined(_WIN32)
      std::optional<testsupport::FileSizeLimit> full;
      if (c.FullDisk) full.emplace(0);
#endif
      return SavePNG(path, picture);
    }();
    // An old file survives a failed save, so fullold.png is expected at the end while full.png is
    // not.
    if (c.OldFile || c.Saved) kept.push_back(c.File);
    if (c.Saved) {
      ASSERT_TRUE(saved.has_value()) << saved.error().Message;
      auto back = video::ReadPNG(path);
      ASSERT_TRUE(back.has_value()) << back.error().Message;
      // Compares decoded pixels rather than file bytes, so the test does not depend on how the PNG
      // was compressed.
      EXPECT_EQ(back->Pix, picture.Pix);
      continue;
    }
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().Message.find(path), std::string::npos) << saved.error().Message;
    EXPECT_NE(saved.error().Message.find(c.Reason), std::string::npos) << saved.error().Message;
    if (c.OldFile) {
      EXPECT_EQ(testsupport::ReadText(path), "the old picture");
    } else {
      EXPECT_FALSE(std::filesystem::exists(common::Utf8Path(path))) << "no empty picture left behind";
    }
  }
  // Names were added in case order, so they are sorted for the comparison: file, fullold.png,
  // new.png, old.png where the full disk cases run. A leftover under any other name makes the
  // lists differ.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(tmp.Names(), kept) << "no temporary file left behind";
}

// A default image has no pixels to save; the refusal must come without creating a file.
TEST(SavePNG, AnEmptyPictureIsRefusedNamingThePath) {
  TempDir tmp;
  auto saved = SavePNG(tmp.Path("empty.png"), video::Image());
  ASSERT_FALSE(saved.has_value());
  EXPECT_NE(saved.error().Message.find(tmp.Path("empty.png")), std::string::npos) << saved.error().Message;
  EXPECT_TRUE(tmp.Names().empty());
}

}  // namespace
}  // namespace capture
