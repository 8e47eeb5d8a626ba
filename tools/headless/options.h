#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"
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
struct Snapshot {
  int After;
  std::string Path;
};

struct Options {
  int Frames = 600;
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
  bool Bench = false;
  std::vector<std::string> Zips;  // in command-line order; empty arguments are left out
};

// Reads the command line (without the program name). The error's message is
// a one-line description of the first argument that does not fit.
std::expected<Options, common::Error> Parse(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace headless
