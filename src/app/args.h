#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the command line asks for.
struct CommandLine {
  std::vector<std::string> ZipPaths;  // in command-line order, as given
  bool Classic = false;               // "-classic" or "--classic": portrait view, statistics off
  bool Plus = false;                  // "-plus" or "--plus": landscape view, statistics on
  std::string RecordPath;             // "--record FILE": write an input recording there; empty: none
};

// Reads the arguments after the program's name. Flags match exactly, case
// included; "--record" (or "-record") takes the argument after it as its
// file, and is ignored when it is the last; an empty argument and any other
// argument starting with "-" are ignored without a word; everything else is
// a ROM zip path.
CommandLine ParseArgs(std::span<const std::string_view> args);

}  // namespace app
