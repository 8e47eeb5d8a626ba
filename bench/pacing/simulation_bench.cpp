// Ten simulated minutes at 60 Hz, 0.5 ms of jitter, the sound card 300 ppm
// fast: what a run of raidline-headless --pacing-sim costs, most of it the
// resampler. The report's figures come out as counters.
#include <benchmark/benchmark.h>

#include "pacing/simulation.h"

namespace {

void BM_TenMinutes(benchmark::State& state, pacing::SyncMode mode) {
  pacing::SimulationOptions options;
  options.JitterUs = 500;
  options.CardPpm = 300;
  options.Sync = mode;
  pacing::SimulationReport report;
  for (auto _ : state) {
    auto run = pacing::Simulate(options);
    if (!run) {
      state.SkipWithError(run.error().Message.c_str());
      return;
    }
    report = *run;
  }
  state.counters["ticks"] = double(report.Ticks);
  state.counters["skipped"] = double(report.Skipped);
  state.counters["doubled"] = double(report.Doubled);
  state.counters["underruns"] = double(report.Underruns);
  state.counters["max_rate_adjust_pct"] = report.MaxRateAdjustPct;
  state.counters["latency_mean_ms"] = report.LatencyMeanMs;
  state.SetLabel(pacing::FormatReport(report));
}
BENCHMARK_CAPTURE(BM_TenMinutes, auto, pacing::SyncMode::kAuto) -> Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenMinutes, clock, pacing::SyncMode::kClock)->Unit(benchmark::kMillisecond);

}  // namespace
