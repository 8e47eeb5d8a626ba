#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "board/probe.h"
#include "cabinet/cabinet.h"
#include "common/error.h"
#include "debug/console.h"
#include "debug/engine.h"
#include "debugui/host.h"
#include "platform/sdl/platform.h"

struct ImGuiContext;

namespace debugui {

class Panes;

// The debugger's window: a second SDL window beside the game's, made the
// first time it opens, with its own renderer presented without waiting for
// the display, and Dear ImGui's panes in it over one debug::Engine and
// debug::Console. Opening it makes the engine the session's debugger and
// stops the machine; closing it (its close button) lets the machine go on at
// full speed, without the engine, whose breakpoints wait for the next
// opening. The machine runs in the game's ticks: the console's commands that
// run it answer "running", and each stop is told in the console as it comes.
class Window final : public platform::sdl::SideWindow, public cabinet::DebuggerOpener {
 public:
  // The cabinet outlives the window.
  explicit Window(cabinet::Cabinet& cabinet);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads a label file for a CPU (see debug::Console::LoadSymbols).
  std::expected<void, common::Error> LoadSymbols(board::Side side, const std::string& path);

  // Shows the window, making it the first time, and stops the machine. The
  // error is SDL's, when the window cannot be made.
  std::expected<void, common::Error> Open();
  void Close();
  bool IsOpen() const { return open_; }
  debug::Engine& Engine() { return engine_; }

  // The loop's side: SDL's id of the window, its events, one frame of the
  // panes with each of the game's presents.
  uint32_t Id() const override;
  void Handle(const SDL_Event& e) override;
  void Present() override;

  // The Debugger command: opens the window; while it is open, stops the
  // machine or lets it go on.
  void DebuggerKey() override;

 private:
  std::expected<void, common::Error> Make();
  // What happened since the last frame: a new stop, a state waiting for its
  // frame's end.
  void Notice();

  cabinet::Cabinet& cabinet_;
  debug::Engine engine_;
  TickHost host_{cabinet_};
  debug::Console console_{engine_, host_};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  std::unique_ptr<Panes> panes_;
  bool open_ = false;
  uint64_t stopsTold_ = 0;
  // Keys pressed since the last frame, and their releases held back for the
  // next: ImGui reads a key once a frame, so a press released before the
  // frame comes would be lost.
  std::bitset<SDL_NUM_SCANCODES> pressed_;
  std::vector<SDL_Event> releases_;
};

}  // namespace debugui
