/*
 * Finds a path's last element by trimming its end and cutting after the last separator left.
 */
#include "files/path.h"

namespace files {

std::string_view BaseName(std::string_view path, std::string_view separators) {
  while (path.size() > 1 && separators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  if (path.empty()) return ".";
  if (path.size() == 1 && separators.find(path[0]) != std::string_view::npos) return path;
  // "a/b//" has become "a/b" by now; the separator at 1 gives "b".
  const size_t cut = path.find_last_of(separators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace files
