#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

// Good files as the program writes them: a changed view and switches, and
// lifetime counters of two games.
inline constexpr std::string_view kSettings = "{\n \"View\": 1,\n \"Plus\": false,\n \"DSW1\": 3,\n \"DSW2\": 6\n}";
inline constexpr std::string_view kStats =
    "{\n \"Games\": 2,\n \"Lasers\": 150,\n \"Bombs\": 4,\n \"Targets\": 9,\n \"ShipsLost\": 3,\n"
    " \"BestScore\": 1200,\n \"BestTargets\": 7\n}";

// How a run of raidline-headless ended.
struct Outcome {
  bool Hung = false;  // killed after the time limit
  int Status = -1;    // exit status; -1 when it did not exit normally
  int Signal = 0;     // the signal that ended it, if one did
  std::string Out;    // standard output and standard error together
  std::string Last;   // the last line of the output
  long PeakKb = 0;    // its peak resident memory, sampled every 10 ms
};

struct RunOptions {
  int TimeoutSeconds = 120;
  // A limit on the size of files the tool may write (RLIMIT_FSIZE), so that
  // saving fails even for root, to whom permission bits are no obstacle.
  std::optional<rlim_t> FileSizeLimit;
};

// Runs raidline-headless with args, without a shell, and waits for it at
// most the time limit.
Outcome RunHeadless(const std::vector<std::string>& args, const RunOptions& opt = {});

}  // namespace reliability
