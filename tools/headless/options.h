#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
#include "pacing/simulation.h"
#include "platform/input.h"

namespace headless {

// Ticks are counted from 1: tick T is the T-th Update, and "after tick T" is
// when T ticks have run.
struct KeyHold {
  platform::Key K;
  int From, To;
};
struct PadHold {
  int Button;
  int From, To;
};
struct Click {
  int X, Y;
  int At;
};
// A file written after tick After (0: before tick 1): a picture or a save
// state.
struct Snapshot {
  int After;
  std::string Path;
};

struct Options {
  // Ticks to run: 600, or with a recording to play back as many as it has.
  std::optional<int> Frames;
  bool Classic = false;
  bool Plus = false;
  std::optional<std::string> Config;  // absent: a new temporary folder
  std::vector<KeyHold> Keys;
  std::vector<PadHold> Pads;
  std::vector<Click> Clicks;
  int W = 1152, H = 648;
  std::optional<std::string> PNG;
  std::vector<Snapshot> PNGAt;
  std::optional<std::string> WAV;
  std::optional<std::string> MachineWAV;  // the machine's own sound, unpadded
  bool GamePicture = false;               // --png and --png-at: the game's picture, not the window's
  std::vector<Snapshot> SaveStates;
  std::optional<std::string> LoadState;  // loaded before tick 1
  std::optional<std::string> Record;
  std::optional<std::string> Replay;
  std::optional<std::string> Pictures;  // where F12 and F9 write; default a temporary folder
  std::optional<std::string> Mp4;       // the whole run as a video
  std::optional<int> RunAhead;          // --run-ahead N, 0 to 2; absent: the setting's
  // --pacing-sim: the pacer against a simulated display and sound card
  // instead of a run of the game, with --sync, --frame-delay, --run-ahead and
  // --frames (the ticks counted after the settling time).
  std::optional<pacing::SimulationOptions> PacingSim;
  // --sync and --frame-delay were given: they override the settings file of
  // --config, whose "Sync", "FrameDelay" and "RunAhead" the simulation
  // otherwise takes.
  bool SyncGiven = false;
  bool FrameDelayGiven = false;
  // --debug: the debugger's console commands, run before tick 1 ("-":
  // standard input); --symbols and --sound-symbols: the CPUs' label files.
  std::optional<std::string> Debug, Symbols, SoundSymbols;
  bool Bench = false;
  bool Toasts = false;            // --toasts: each message the cabinet shows, with its tick
  bool Help = false;              // --help: the usage, and nothing else
  bool Version = false;           // --version: the version, and nothing else
  std::vector<std::string> Zips;  // in command-line order; empty arguments are left out
};

// Reads the command line (without the program name). The error's message is
// a one-line description of the first argument that does not fit.
std::expected<Options, common::Error> Parse(const std::vector<std::string>& args);

extern const char* const kUsage;

// The ticks to run when --frames does not say.
inline constexpr int kDefaultFrames = 600;

}  // namespace headless
