// Speed of the Z80 core: the first 100 million instructions of ZEXDOC on our
// core and, for comparison, on z80ex running the same program.

#include <benchmark/benchmark.h>
#include <z80ex/z80ex.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "cpm_machine.h"

namespace {

constexpr uint64_t kInstructions = 100'000'000;

// Emulated MHz of each core in this run, for the closing comparison.
double ourMHz = 0;
double z80exMHz = 0;

// CPU time of this thread: the machine is shared, and wall time would count
// the other processes' turns as well.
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

void Report(benchmark::State& state, uint64_t tstates, uint64_t instructions) {
  state.counters["MHz"] = benchmark::Counter(double(tstates) / 1e6, benchmark::Counter::kIsRate);
  state.counters["MIPS"] = benchmark::Counter(double(instructions) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Raidline(benchmark::State& state) {
  std::vector<uint8_t> com;
  if (!LoadZexdoc(state, com)) return;
  auto machine = std::make_unique<cpm::Machine>();
  uint64_t tstates = 0, instructions = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    machine->Load(com);
    state.ResumeTiming();
    const double start = ThreadSeconds();
    machine->Run(kInstructions, [](char) {});
    seconds += ThreadSeconds() - start;
    tstates += machine->cpu.Cycles;
    instructions += machine->instructions;
  }
  Report(state, tstates, instructions);
  ourMHz = double(tstates) / seconds / 1e6;
}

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

void BM_Z80ex(benchmark::State& state) {
  std::vector<uint8_t> com;
  if (!LoadZexdoc(state, com)) return;
  auto machine = std::make_unique<Z80exMachine>();
  uint64_t tstates = 0, instructions = 0;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    machine->Load(com);
    state.ResumeTiming();
    uint64_t n = 0, t = 0;
    const double start = ThreadSeconds();
    machine->Run(kInstructions, t, n);
    seconds += ThreadSeconds() - start;
    tstates += t;
    instructions += n;
  }
  Report(state, tstates, instructions);
  z80exMHz = double(tstates) / seconds / 1e6;
}

BENCHMARK(BM_Raidline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Z80ex)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ourMHz > 0 && z80exMHz > 0) {
    std::printf("Raidline core %.1f MHz, z80ex %.1f MHz: %.2f times as fast\n", ourMHz, z80exMHz, ourMHz / z80exMHz);
  }
  return 0;
}
