/*
 * Looks for an exact match before anything else, so a picture equal to its reference never causes
 * a rewrite, even when an update is requested. On a mismatch or an unreadable reference, the
 * environment variable decides which file the picture goes to. Both destinations share
 * WritePicture, and a failed write ends up in the assertion's message.
 */
#include "support/golden.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

#include "files/atomic_file.h"
#include "video/png.h"

namespace testsupport {

namespace {

// Only the exact value "1" counts; unset, empty or "true" leaves the references alone.
bool UpdateRequested() {
  const char* value = std::getenv("RAIDLINE_UPDATE_GOLDEN");
  return value != nullptr && std::string_view(value) == "1";
}

// The picture as a PNG file at path.
std::expected<void, common::Error> WritePicture(const std::filesystem::path& path, const video::Image& picture) {
  // Encoding finishes in memory first, so a picture that cannot be encoded leaves the file at path
  // untouched.
  auto bytes = video::EncodePNG(picture);
  if (!bytes) return std::unexpected(bytes.error());
  return files::WriteFileAtomic(path.string(),
                                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

::testing::AssertionResult MatchesGolden(const video::Image& picture, std::string_view name,
                                         const GoldenFolders& folders) {
  const std::filesystem::path reference = folders.Reference / (std::string(name) + ".png");
  const std::filesystem::path actual = folders.Actual / (std::string(name) + ".actual.png");
  std::error_code ignored;

  const auto want = video::ReadPNG(reference.string());
  // The sizes matter as well as the pixels: a 2x8 and a 4x4 picture can hold the same run of
  // values.
  if (want && want->W == picture.W && want->H == picture.H && want->Pix == picture.Pix) {
    // A picture left by an earlier failing run would only mislead.
    std::filesystem::remove(actual, ignored);
    return ::testing::AssertionSuccess();
  }

  if (UpdateRequested()) {
    const auto written = WritePicture(reference, picture);
    if (!written)
      return ::testing::AssertionFailure() << "cannot rewrite " << reference << ": " << written.error().Message;
    std::filesystem::remove(actual, ignored);
    std::cout << "RAIDLINE_UPDATE_GOLDEN: rewrote " << reference.string() << "\n";
    return ::testing::AssertionSuccess();
  }

  // A folder that cannot be made shows up as a failed write just below.
  std::filesystem::create_directories(folders.Actual, ignored);
  const auto written = WritePicture(actual, picture);
  return ::testing::AssertionFailure() << (want ? "picture differs from " : want.error().Message + ": ")
                                       << reference.string() << "; this run's picture is "
                                       << (written ? actual.string() : "not written: " + written.error().Message)
                                       << " (RAIDLINE_UPDATE_GOLDEN=1 makes it the reference)";
}

}  // namespace testsupport
