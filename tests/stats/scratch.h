/*
 * Gives a test its own temporary folder and plain helpers to read and write whole files in it. The
 * folder lives exactly as long as its Scratch object, which cannot be copied, since two owners
 * would both delete it.
 */
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stats::testing {

// A fresh folder for one test, removed with everything in it afterwards.
struct Scratch {
  std::filesystem::path dir;

  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "raidline-stats-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique ending, so it needs a writable buffer and
    // tmpl cannot be const.
    dir = ::mkdtemp(tmpl.data());
  }
  ~Scratch() {
    std::error_code ec;
    // A test may have taken write permission from the folder, which would stop the removal of its
    // entries. The error_code overloads keep a failure from throwing out of the destructor.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
  }
  Scratch(const Scratch&) = delete;

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace stats::testing
