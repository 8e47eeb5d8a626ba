#include "app/args.h"

namespace app {

CommandLine ParseArgs(std::span<const std::string_view> args) {
  CommandLine commandLine;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string_view arg = args[i];
    if (arg == "-record" || arg == "--record") {
      if (i + 1 < args.size()) commandLine.RecordPath = args[++i];
    } else if (arg == "-run-ahead" || arg == "--run-ahead") {
      // As the setting reads: 1 or 2 frames, anything else none.
      if (i + 1 < args.size()) {
        const std::string_view frames = args[++i];
        commandLine.RunAhead = frames == "1" ? 1 : frames == "2" ? 2 : 0;
      }
    } else if (arg == "-classic" || arg == "--classic") {
      commandLine.Classic = true;
    } else if (arg == "-plus" || arg == "--plus") {
      commandLine.Plus = true;
    } else if (arg.empty() || arg.front() == '-') {
      // a help or version flag from habit, or a flag of a later version
    } else {
      commandLine.ZipPaths.emplace_back(arg);
    }
  }
  return commandLine;
}

}  // namespace app
