#include "files/folder.h"

#include <sys/stat.h>

#include <filesystem>

namespace files {

void MakeFolder(const std::string& path) {
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : std::filesystem::path(path)) {
    prefix /= part;
    ::mkdir(prefix.c_str(), 0755);
  }
}

}  // namespace files
