// What the debugger's window costs the loop while the game runs: a tick of
// the cabinet alone; with the engine attached and nothing set (the window
// open, the machine running); and the same tick with one frame of every pane
// built by Dear ImGui (without a renderer: the drawing's list, not the GPU's
// part).

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench_cabinet.h"
#include "debug/console.h"
#include "debug/engine.h"
#include "debugui/host.h"
#include "debugui/panes.h"

namespace {

enum class Debugger { kNone, kAttached, kPanes };

void BM_TickWithDebugger(benchmark::State& state, Debugger debugger) {
  cabinet::bench::BenchCabinet b;
  if (!b.Build(state, {.View = cabinet::StartView::kPlus})) return;
  debug::Engine engine;
  debugui::TickHost host(*b.C);
  debug::Console console(engine, host);
  if (debugger != Debugger::kNone) b.C->Session().SetDebugger(&engine);
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = {1280, 800};
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  debugui::Panes panes(engine, console, *b.C, nullptr);
  for (auto _ : state) {
    b.Tick();
    if (debugger == Debugger::kPanes) {
      ImGui::NewFrame();
      panes.Draw();
      ImGui::Render();
    }
  }
  b.C->Session().SetDebugger(nullptr);
  ImGui::DestroyContext(context);
}

BENCHMARK_CAPTURE(BM_TickWithDebugger, none, Debugger::kNone)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickWithDebugger, engine_attached, Debugger::kAttached)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TickWithDebugger, with_panes, Debugger::kPanes)->Unit(benchmark::kMicrosecond);

}  // namespace
