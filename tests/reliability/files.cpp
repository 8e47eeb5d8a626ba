#include "files.h"

#include <algorithm>
#include <random>

namespace reliability {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::ranges::sort(names);
  return names;
}

std::vector<BadFile> BadFiles(std::string_view truncated) {
  std::string noise(4096, '\0');
  std::mt19937 rng(7);
  for (char& c : noise) c = static_cast<char>(rng());

  // Keys that would be taken, then a long array: read whole, it would be
  // tens of millions of values in memory.
  std::string huge = "{\"View\": 1, \"Plus\": false, \"Games\": 5, \"Pad\": [";
  huge.reserve(100 * 1000 * 1000 + 64);
  while (huge.size() < 100 * 1000 * 1000) huge += "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
  huge += "0]}";

  return {
      {"truncated", std::string(truncated)},
      {"empty", ""},
      {"binary", noise},
      {"huge", std::move(huge)},
      {"deeply nested", std::string(100000, '[')},
      {"deeply nested, closed", std::string(100000, '[') + std::string(100000, ']')},
  };
}

}  // namespace reliability
