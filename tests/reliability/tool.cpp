/*
 * Runs the headless tool as a child process and reports how it ended. Both output streams of the
 * child share one pipe, which the parent polls against a deadline, sampling the child's peak
 * memory between reads. Output is drained before the child is reaped, so a talkative run cannot
 * block on a full pipe.
 */
#include "tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/memory.h"

namespace reliability {

namespace {

// The peak resident memory of the tool in process pid (VmHWM); 0 while the
// process is still the fork of this test program, whose image must not count
// (the rusage of the child would count it), and once it has gone.
long HighWaterKb(pid_t pid) {
  // With an error code, a process that has gone yields an empty path, which fails the comparison,
  // instead of an exception.
  std::error_code ec;
  if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) != RAIDLINE_HEADLESS) return 0;
  return testsupport::PeakResidentKB(pid);
}

}  // namespace

Outcome RunHeadless(const std::vector<std::string>& args, const RunOptions& opt) {
  Outcome r;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return r;

  std::vector<std::string> argv0{RAIDLINE_HEADLESS};
  argv0.insert(argv0.end(), args.begin(), args.end());
  // These pointers refer into the strings of argv0, which must not change from here on.
  std::vector<char*> argv;
  for (std::string& a : argv0) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    // The copies made by dup2 lose the close-on-exec flag, so they outlive execv while the
    // original pipe ends close.
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    if (opt.FileSizeLimit) {
      const rlimit lim{*opt.FileSizeLimit, *opt.FileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of the output.
  close(pipeFds[1]);
  if (pid < 0) {
    close(pipeFds[0]);
    return r;
  }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(opt.TimeoutSeconds);
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      r.Hung = true;
      kill(pid, SIGKILL);
      break;
    }
    r.PeakKb = std::max(r.PeakKb, HighWaterKb(pid));
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 10))) <= 0) continue;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    r.Out.append(buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);

  // This must precede waitpid, after which the pid may be reused.
  r.PeakKb = std::max(r.PeakKb, HighWaterKb(pid));
  int w = 0;
  waitpid(pid, &w, 0);
  if (WIFEXITED(w)) r.Status = WEXITSTATUS(w);
  if (WIFSIGNALED(w)) r.Signal = WTERMSIG(w);
  std::istringstream lines(r.Out);
  for (std::string line; std::getline(lines, line);) r.Last = line;
  return r;
}

}  // namespace reliability
