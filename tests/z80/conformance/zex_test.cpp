// ZEXDOC (documented flags) and ZEXALL (all flags, bits 5 and 3 included):
// each of the 67 instruction groups is run against CRCs taken from a real Z80.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cpm_machine.h"

namespace {

// Far more than either exerciser needs; guards against a core that loops.
constexpr uint64_t kInstructionLimit = 40'000'000'000;
constexpr int kGroups = 67;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) n++;
  return n;
}

void RunExerciser(const char* name) {
  const auto path = cpm::ZexDir() / name;
  const auto com = cpm::ReadFile(path);
  if (!com) GTEST_SKIP() << path.string() << " is not there; set RAIDLINE_ZEX_DIR to the folder that holds it";

  auto machine = std::make_unique<cpm::Machine>();
  ASSERT_TRUE(machine->Load(*com)) << name << " is too large for the program area";
  std::string output;
  const bool finished = machine->Run(kInstructionLimit, [&](char c) {
    output += c;
    std::putchar(c);
    if (c == '\n') std::fflush(stdout);
  });
  std::printf("\n%s: %llu instructions, %llu T-states\n", name, (unsigned long long)machine->instructions,
              (unsigned long long)machine->cpu.Cycles);
  std::fflush(stdout);

  EXPECT_TRUE(finished) << name << " did not return to CP/M";
  EXPECT_EQ(Count(output, "ERROR"), 0);
  EXPECT_EQ(Count(output, "  OK"), kGroups);
  EXPECT_NE(output.find("Tests complete"), std::string::npos);
}

TEST(Zex, Zexdoc) { RunExerciser("zexdoc.com"); }
TEST(Zex, Zexall) { RunExerciser("zexall.com"); }

}  // namespace
