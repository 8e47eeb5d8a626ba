#pragma once

#include <optional>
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
  std::optional<int> RunAhead;        // "--run-ahead N": 0, 1 or 2 (anything else 0) for this run
  bool Debugger = false;              // "--debugger": open the debugger's window at the start, the machine stopped
  std::string Symbols;                // "--symbols FILE": the main CPU's label file for the debugger; empty: none
  std::string SoundSymbols;           // "--sound-symbols FILE": the sound CPU's
  bool Help = false;                  // "--help" or "-help": print kUsage and end, before any window
  bool Version = false;               // "--version" or "-version": print the version and end
};

// What "raidline --help" prints: the command line, the files and where to
// read more.
extern const char* const kUsage;

// Reads the arguments after the program's name. Flags match exactly, case
// included; "--help" and "--version" are noted and the rest is read as
// usual; "--record" (or "-record") takes the argument after it as its
// file, and is ignored when it is the last, and so does "--run-ahead" (or
// "-run-ahead") its number of frames, and "--symbols" and "--sound-symbols"
// their files; an empty argument and any other
// argument starting with "-" are ignored without a word; everything else is
// a ROM zip path.
CommandLine ParseArgs(std::span<const std::string_view> args);

}  // namespace app
