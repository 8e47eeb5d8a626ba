#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/utf8_path.h"

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the value goes away, even when a test has taken away the owner's
// rights on it. Throws std::runtime_error when the folder cannot be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The path of `name` inside the folder; an empty name gives the folder with
  // a trailing separator.
  std::string Path(const std::string& name) const { return common::Utf8String(dir_ / common::Utf8Path(name)); }
  const std::filesystem::path& Dir() const { return dir_; }

  // The names of the entries directly inside the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path dir_;
};

}  // namespace testsupport
