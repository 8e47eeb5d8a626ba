#include "app/args.h"

namespace app {

CommandLine ParseArgs(std::span<const std::string_view> args) {
  CommandLine cl;
  for (std::string_view a : args) {
    if (a == "-classic" || a == "--classic") {
      cl.Classic = true;
    } else if (a == "-plus" || a == "--plus") {
      cl.Plus = true;
    } else if (a.empty() || a.front() == '-') {
      // a help or version flag from habit, or a flag of a later version
    } else {
      cl.ZipPaths.emplace_back(a);
    }
  }
  return cl;
}

}  // namespace app
