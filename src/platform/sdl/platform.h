#pragma once

#include <SDL.h>

#include <cstdint>
#include <expected>
#include <memory>

#include "common/error.h"
#include "platform/game.h"
#include "platform/pacing.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/input.h"
#include "platform/sdl/loop_pacing.h"
#include "platform/sdl/surface.h"
#include "platform/sdl/window.h"

namespace platform::sdl {

// A second window the loop serves beside the game's (the debugger's): the
// events addressed to it reach Handle instead of the game's input, releases
// of keys and buttons reach both (so that nothing stays held in the game),
// and it draws before each of the game's presents, without waiting for the
// display.
class SideWindow {
 public:
  // SDL's id of the window; 0 while there is none.
  virtual uint32_t Id() const = 0;
  virtual void Handle(const SDL_Event& e) = 0;
  virtual void Present() = 0;

 protected:
  ~SideWindow() = default;
};

// The real platform: SDL's video, events, game controllers and audio, one
// hidden window with a vsynced renderer, and the loop that runs a game in it,
// paced by a pacing::Pacer (see LoopPacing). There is one per process.
// Everything it hands out (textures, players) must be gone before it is
// destroyed.
class Platform {
 public:
  // Starts SDL and makes the window (hidden, 640 by 480, not resizable until
  // told). The error is SDL's reason, e.g. no display to open.
  static std::expected<std::unique_ptr<Platform>, common::Error> Open();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  platform::Input& Input() { return input_; }
  platform::Window& Window() { return window_; }
  platform::Audio& Audio() { return audio_; }
  platform::Pacing& Pacing() { return pacing_; }

  // Shows the window and runs the game in it: after each present, the pacer
  // says when to run how many ticks (Update; 60 a second by the clock, or one
  // per refresh or per k refreshes of the display), then Layout and Draw and
  // the next present. Returns when Update asks
  // to terminate or the window is closed (both a regular end), or with the
  // error that Update returned.
  std::expected<void, common::Error> Run(Game& game);

  // Ticks run by the loops so far.
  int64_t Ticks() const { return ticks_; }

  // The second window served from now on (see SideWindow); nullptr: none. It must outlive
  // the loop or be taken away first.
  void SetSideWindow(SideWindow* side) { side_ = side; }

 private:
  Platform(SDL_Window* window, SDL_Renderer* renderer)
      : sdlWindow_(window), renderer_(renderer), window_(window, renderer), surface_(renderer) {}
  // Where the game's drawing surface sits in the window now.
  SurfaceFit Fit(Game& game);
  // Reads the events; false when the window was closed.
  bool PollEvents();
  // Runs the plan's ticks; each one's cost (the last with the draw's, given)
  // goes to the pacer.
  std::expected<Step, common::Error> RunTicks(Game& game, const SurfaceFit& fit, int ticks);
  void DrawAndPresent(Game& game, const SurfaceFit& fit, int ticks);
  // Turns vsync on or off as the pacing wants it.
  void FollowVsync();

  SDL_Window* sdlWindow_;
  SDL_Renderer* renderer_;
  sdl::Window window_;
  sdl::Surface surface_;
  sdl::Input input_;
  sdl::Audio audio_;
  LoopPacing pacing_;
  bool vsync_ = true;
  pacing::Nanos lastTickCost_{};  // of the plan's last tick, observed with the draw
  int64_t ticks_ = 0;
  SideWindow* side_ = nullptr;
};

}  // namespace platform::sdl
