// Speed of the Z80 core: the first 100 million instructions of ZEXDOC on our
// core and, for comparison, on z80ex running the same program. Our core runs
// it three ways: Step by Step through the Bus, Step by Step over RAM mapped
// into the CPU, and the way the board drives it, whole budgets of cycles per
// Run call over mapped RAM.

#include <benchmark/benchmark.h>
#include <z80ex/z80ex.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "cpm_machine.h"

namespace {

constexpr uint64_t kInstructions = 100'000'000;
// About what those instructions take, for the Run form, in budgets of one
// frame of the board's main CPU.
constexpr uint64_t kRunCycles = 800'000'000;
constexpr uint64_t kRunSlice = 50'688;

// Fastest emulated MHz of each core in the side-by-side comparison. The
// machine is shared, so other work only ever makes a run slower: the fastest
// run is the one closest to what the core can do.
double stepBestMHz = 0;
double mappedStepBestMHz = 0;
double runBestMHz = 0;
double z80exBestMHz = 0;

// CPU time of this thread, so that the other processes' turns do not count.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

bool LoadZexdoc(benchmark::State& state, std::vector<uint8_t>& com) {
  const auto path = cpm::ZexDir() / "zexdoc.com";
  auto file = cpm::ReadFile(path);
  if (!file) {
    state.SkipWithError((path.string() + " is not there; set RAIDLINE_ZEX_DIR").c_str());
    return false;
  }
  com = std::move(*file);
  return true;
}

// Runs the first kInstructions of ZEXDOC once per iteration: `load` sets the
// program up (untimed), `run` returns the T-states and instructions executed.
template <typename Load, typename Run>
void Measure(benchmark::State& state, Load&& load, Run&& run) {
  uint64_t tstates = 0, instructions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load();
    state.ResumeTiming();
    const auto [t, n] = run();
    tstates += t;
    instructions += n;
  }
  state.counters["MHz"] = benchmark::Counter(double(tstates) / 1e6, benchmark::Counter::kIsRate);
  state.counters["MIPS"] = benchmark::Counter(double(instructions) / 1e6, benchmark::Counter::kIsRate);
}

// Our core Step after Step, every access through the Bus, or with RAM
// mapped into the CPU.
template <bool kMapped>
struct OurStepCore {
  std::unique_ptr<cpm::Machine> machine = std::make_unique<cpm::Machine>();
  void Load(const std::vector<uint8_t>& com) {
    machine->Load(com);
    if (kMapped) machine->Cpu.Pages.Map(0, 256, machine->Mem.Ram.data(), machine->Mem.Ram.data());
  }
  std::pair<uint64_t, uint64_t> Run() {
    machine->Run(kInstructions, [](char) {});
    return {machine->Cpu.Cycles, machine->Instructions};
  }
};

// Our core the way the board drives it: Run to a cycle target, RAM mapped
// into the CPU. It does not count instructions.
struct OurRunCore {
  std::unique_ptr<cpm::Machine> machine = std::make_unique<cpm::Machine>();
  void Load(const std::vector<uint8_t>& com) { machine->LoadForRun(com); }
  std::pair<uint64_t, uint64_t> Run() {
    machine->RunCycles(kRunCycles, kRunSlice, [](char) {});
    return {machine->Cpu.Cycles, 0};
  }
};

// z80ex through its callbacks, on the same page-zero layout and BDOS.
struct Z80exMachine {
  std::array<uint8_t, 65536> ram{};
  Z80EX_CONTEXT* cpu = nullptr;

  static Z80EX_BYTE Read(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* self) {
    return static_cast<Z80exMachine*>(self)->ram[addr];
  }
  static void Write(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE value, void* self) {
    static_cast<Z80exMachine*>(self)->ram[addr] = value;
  }
  static Z80EX_BYTE In(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
  static void Out(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
  static Z80EX_BYTE IntRead(Z80EX_CONTEXT*, void*) { return 0xFF; }

  Z80exMachine() { cpu = z80ex_create(Read, this, Write, this, In, this, Out, this, IntRead, this); }
  ~Z80exMachine() { z80ex_destroy(cpu); }
  Z80exMachine(const Z80exMachine&) = delete;
  Z80exMachine& operator=(const Z80exMachine&) = delete;

  void Load(const std::vector<uint8_t>& com) {
    cpm::Load(ram, com);
    z80ex_reset(cpu);
    z80ex_set_reg(cpu, regPC, cpm::kTpa);
  }

  // z80ex steps prefixes one at a time; a whole instruction is counted when
  // no prefix is pending, as our core's Step does.
  void Run(uint64_t limit, uint64_t& tstates, uint64_t& instructions) {
    while (instructions < limit) {
      tstates += z80ex_step(cpu);
      if (z80ex_last_op_type(cpu) != 0) continue;
      instructions++;
      const Z80EX_WORD pc = z80ex_get_reg(cpu, regPC);
      if (pc == 0) return;
      if (pc == cpm::kBdos) {
        const Z80EX_WORD bc = z80ex_get_reg(cpu, regBC), de = z80ex_get_reg(cpu, regDE);
        cpm::Bdos(ram, uint8_t(bc), uint8_t(de), de, [](char) {});
      }
    }
  }
};

struct Z80exCore {
  std::unique_ptr<Z80exMachine> machine = std::make_unique<Z80exMachine>();
  void Load(const std::vector<uint8_t>& com) { machine->Load(com); }
  std::pair<uint64_t, uint64_t> Run() {
    uint64_t t = 0, n = 0;
    machine->Run(kInstructions, t, n);
    return {t, n};
  }
};

template <typename Core>
void BM_Core(benchmark::State& state) {
  std::vector<uint8_t> com;
  if (!LoadZexdoc(state, com)) return;
  Core core;
  Measure(
      state, [&] { core.Load(com); }, [&] { return core.Run(); });
}

// Both cores in turn within each iteration, so that a change in the load of
// the machine falls on both alike; the fastest run of each is kept.
void BM_SideBySide(benchmark::State& state) {
  std::vector<uint8_t> com;
  if (!LoadZexdoc(state, com)) return;
  OurStepCore<false> step;
  OurStepCore<true> mappedStep;
  OurRunCore run;
  Z80exCore theirs;
  stepBestMHz = mappedStepBestMHz = runBestMHz = z80exBestMHz = 0;
  auto timed = [&](auto& core, double& bestMHz) {
    core.Load(com);
    const double start = ThreadSeconds();
    const uint64_t tstates = core.Run().first;
    bestMHz = std::max(bestMHz, double(tstates) / (ThreadSeconds() - start) / 1e6);
  };
  for (auto _ : state) {
    timed(step, stepBestMHz);
    timed(mappedStep, mappedStepBestMHz);
    timed(run, runBestMHz);
    timed(theirs, z80exBestMHz);
  }
  state.counters["step_MHz"] = stepBestMHz;
  state.counters["mapped_step_MHz"] = mappedStepBestMHz;
  state.counters["run_MHz"] = runBestMHz;
  state.counters["z80ex_MHz"] = z80exBestMHz;
  state.counters["step_ratio"] = stepBestMHz / z80exBestMHz;
  state.counters["mapped_step_ratio"] = mappedStepBestMHz / z80exBestMHz;
  state.counters["run_ratio"] = runBestMHz / z80exBestMHz;
}

BENCHMARK(BM_Core<OurStepCore<false>>)->Name("BM_Raidline")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Core<OurStepCore<true>>)->Name("BM_RaidlineMapped")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Core<OurRunCore>)->Name("BM_RaidlineRun")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Core<Z80exCore>)->Name("BM_Z80ex")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (stepBestMHz > 0 && mappedStepBestMHz > 0 && runBestMHz > 0 && z80exBestMHz > 0) {
    std::printf(
        "Fastest runs: Raidline core by Step through the Bus %.1f MHz (%.2f times z80ex), by Step over mapped RAM "
        "%.1f MHz (%.2f times), by Run over mapped RAM %.1f MHz (%.2f times); z80ex %.1f MHz\n",
        stepBestMHz, stepBestMHz / z80exBestMHz, mappedStepBestMHz, mappedStepBestMHz / z80exBestMHz, runBestMHz,
        runBestMHz / z80exBestMHz, z80exBestMHz);
  }
  return 0;
}
