/*
 * Ties a folder on disk to an object's lifetime and lists what tests leave in it.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <optional>
#include <system_error>

#include "common/utf8_path.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  const std::optional<std::string> folder = platform::MakeTempFolder("raidline-test-");
  if (!folder) {
    throw std::runtime_error("cannot create a temporary folder: " + std::generic_category().message(errno));
  }
  dir_ = common::Utf8Path(*folder).lexically_normal();
}

TempDir::~TempDir() {
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  // Must precede remove_all, which needs the owner's rights to list and empty the folder.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir_, ignored);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir_)) out.push_back(common::Utf8String(e.path().filename()));
  // directory_iterator promises no order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testsupport
