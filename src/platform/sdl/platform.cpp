#include "platform/sdl/platform.h"

#include <string>
#include <thread>

namespace platform::sdl {

namespace {

common::Error SdlError(std::string_view what) {
  return common::Error{.Message = std::string(what) + ": " + SDL_GetError()};
}

}  // namespace

std::expected<std::unique_ptr<Platform>, common::Error> Platform::Open() {
  // Touches are read as touches; SDL's pretend mouse clicks made from them
  // would click a second time at the same place.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return std::unexpected(SdlError("cannot start the video"));
  // Without controller support the program still runs, keyboard only.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    auto err = SdlError("cannot open a window");
    SDL_Quit();
    return std::unexpected(err);
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    auto err = SdlError("cannot draw in the window");
    SDL_DestroyWindow(window);
    SDL_Quit();
    return std::unexpected(err);
  }
  return std::unique_ptr<Platform>(new Platform(window, renderer));
}

Platform::~Platform() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(sdlWindow_);
  SDL_Quit();
}

SurfaceFit Platform::Fit(Game& game) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(sdlWindow_, &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) ow = ww, oh = wh;
  return SurfaceFit::Make(ww, wh, ow, oh, game.Layout(ww, wh));
}

std::expected<void, common::Error> Platform::Run(Game& game) {
  window_.Show();
  TickClock clock(TickClock::Clock::now());
  bool drawn = false;  // the picture on show is that of the latest tick
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // The close button: a regular end, as if the game had asked for it.
      if (e.type == SDL_QUIT) return {};
      if (e.type == SDL_WINDOWEVENT) drawn = false;  // resized, exposed, moved to another display
      input_.Handle(e);
    }

    SurfaceFit fit = Fit(game);
    for (int due = clock.Due(TickClock::Clock::now()); due > 0; due--) {
      input_.BeginTick(fit);
      UpdateResult result = game.Update();
      clock.Ran();
      ticks_++;
      if (!result) return std::unexpected(result.error());
      if (*result == Step::kTerminate) return {};
      drawn = false;
    }

    if (drawn) {
      // Nothing new to show: wait for the next tick rather than redraw the
      // same picture (or spin, where the driver does not wait for vsync).
      std::this_thread::sleep_until(clock.Next());
      continue;
    }
    surface_.Begin(fit);
    game.Draw(surface_);
    SDL_RenderPresent(renderer_);  // waits for the display's vertical blank
    drawn = true;
  }
}

}  // namespace platform::sdl
