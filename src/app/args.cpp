/*
 * Turns the arguments into a CommandLine in one pass from left to right, and holds the help text.
 * Parsing has no error result: an argument it doesn't know is either dropped or kept as a zip
 * path. A flag that takes a value moves the index past it, so that value is never matched as a
 * flag itself. If such a flag is repeated, the last value given wins.
 */
#include "app/args.h"

namespace app {

const char* const kUsage =
    "usage: raidline [options] [ZIP...]\n"
    "Plays the arcade game Raidline from its ROM set: one or more zip archives that\n"
    "hold the fourteen chip images between them. Without ZIP, raidline.zip is looked\n"
    "for in the working folder, beside the program and in the home folder.\n"
    "  -classic, --classic  start in the portrait view, statistics off\n"
    "  -plus, --plus        start in the landscape view with the statistics (RAIDLINE+)\n"
    "  --record FILE        write an input recording of the session to FILE as it goes\n"
    "  --run-ahead N        run 0, 1 or 2 frames ahead for this session\n"
    "  --debugger           open the debugger's window at the start, the machine stopped\n"
    "                       (Pause opens it during play; not in the Windows build)\n"
    "  --symbols FILE       the main CPU's labels for the debugger (z80asm --label)\n"
    "  --sound-symbols FILE the sound CPU's labels\n"
    "  --help               print this text and end\n"
    "  --version            print the version and end\n"
    "Other arguments starting with \"-\" are ignored. Settings, statistics and save\n"
    "states live in ~/.config/raidline/ (or $XDG_CONFIG_HOME/raidline/; on Windows\n"
    "in %AppData%\\raidline\\).\n"
    "The keys and everything else: man raidline.\n";

CommandLine ParseArgs(std::span<const std::string_view> args) {
  CommandLine commandLine;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string_view arg = args[i];
    if (arg == "-record" || arg == "--record") {
      // The next argument is taken whatever it looks like: "--record --plus" sets RecordPath to
      // "--plus" and leaves Plus false.
      if (i + 1 < args.size()) commandLine.RecordPath = args[++i];
    } else if (arg == "-run-ahead" || arg == "--run-ahead") {
      // As the setting reads: 1 or 2 frames, anything else none.
      if (i + 1 < args.size()) {
        const std::string_view frames = args[++i];
        // "3" or "x" stores 0, which differs from the empty optional left when the flag is absent
        // or has no value.
        commandLine.RunAhead = frames == "1" ? 1 : frames == "2" ? 2 : 0;
      }
    } else if (arg == "--symbols" || arg == "--sound-symbols") {
      // Both branches are std::string lvalues, so the conditional picks the field that the
      // assignment writes.
      if (i + 1 < args.size()) (arg == "--symbols" ? commandLine.Symbols : commandLine.SoundSymbols) = args[++i];
    } else if (arg == "--debugger") {
      commandLine.Debugger = true;
    } else if (arg == "-classic" || arg == "--classic") {
      commandLine.Classic = true;
    } else if (arg == "-plus" || arg == "--plus") {
      commandLine.Plus = true;
    } else if (arg == "-help" || arg == "--help") {
      commandLine.Help = true;
    } else if (arg == "-version" || arg == "--version") {
      commandLine.Version = true;
    } else if (arg.empty() || arg.front() == '-') {
      // a flag from habit, or a flag of a later version
    } else {
      // Builds a std::string from the view, so the path stays valid after args is gone.
      commandLine.ZipPaths.emplace_back(arg);
    }
  }
  return commandLine;
}

}  // namespace app
