/*
 * Creates folders from the top down: "a/b/c" tries "a", "a/b", then "a/b/c", and one that exists
 * already does no harm.
 */
#include "files/folder.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <system_error>

#include "common/utf8_path.h"

namespace files {

void MakeFolder(const std::string& path) {
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : common::Utf8Path(path)) {
    prefix /= part;
#if defined(_WIN32)
    std::error_code ignored;
    std::filesystem::create_directory(prefix, ignored);
#else
    ::mkdir(prefix.c_str(), 0755);
#endif
  }
}

}  // namespace files
