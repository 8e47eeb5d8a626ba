// ZEXDOC (documented flags) and ZEXALL (all flags, bits 5 and 3 included):
// each of the 67 instruction groups is run against CRCs taken from a real Z80.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cpm_machine.h"

namespace {

// Far more than either exerciser needs; guards against a core that loops.
constexpr uint64_t kInstructionLimit = 40'000'000'000;
constexpr uint64_t kCycleLimit = 400'000'000'000;
constexpr uint64_t kCycleSlice = 10'000'000;
constexpr int kGroups = 67;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) n++;
  return n;
}

// The two ways the core is driven: Step by Step through the bus, and Run
// over memory mapped into the CPU, as the board does.
enum class Drive { kStep, kRun };

void RunExerciser(const char* name, Drive drive) {
  const auto path = cpm::ZexDir() / name;
  const auto com = cpm::ReadFile(path);
  if (!com) GTEST_SKIP() << path.string() << " is not there; set RAIDLINE_ZEX_DIR to the folder that holds it";

  auto machine = std::make_unique<cpm::Machine>();
  std::string output;
  auto print = [&](char c) {
    output += c;
    std::putchar(c);
    if (c == '\n') std::fflush(stdout);
  };
  bool finished = false;
  if (drive == Drive::kStep) {
    ASSERT_TRUE(machine->Load(*com)) << name << " is too large for the program area";
    finished = machine->Run(kInstructionLimit, print);
  } else {
    ASSERT_TRUE(machine->LoadForRun(*com)) << name << " is too large for the program area";
    finished = machine->RunCycles(kCycleLimit, kCycleSlice, print);
  }
  std::printf("\n%s: %llu instructions (counted by Step only), %llu T-states\n", name,
              (unsigned long long)machine->Instructions, (unsigned long long)machine->Cpu.Cycles);
  std::fflush(stdout);

  EXPECT_TRUE(finished) << name << " did not return to CP/M";
  EXPECT_EQ(Count(output, "ERROR"), 0);
  EXPECT_EQ(Count(output, "  OK"), kGroups);
  EXPECT_NE(output.find("Tests complete"), std::string::npos);
}

TEST(Zex, Zexdoc) { RunExerciser("zexdoc.com", Drive::kStep); }
TEST(Zex, Zexall) { RunExerciser("zexall.com", Drive::kStep); }
TEST(Zex, ZexdocRun) { RunExerciser("zexdoc.com", Drive::kRun); }
TEST(Zex, ZexallRun) { RunExerciser("zexall.com", Drive::kRun); }

}  // namespace
