#include "platform/sdl/platform.h"

#include <chrono>
#include <string>
#include <thread>

namespace platform::sdl {

namespace {

common::Error SdlError(std::string_view what) {
  return common::Error{.Message = std::string(what) + ": " + SDL_GetError()};
}

pacing::Nanos Now() {
  return std::chrono::duration_cast<pacing::Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

// Sleeps until at; precise, the last stretch (sleep may wake that much
// late) is waited out by the clock.
void WaitUntil(pacing::Nanos at, bool precise) {
  constexpr pacing::Nanos kPreciseWait = std::chrono::milliseconds(1);
  const pacing::Nanos now = Now();
  if (!precise) {
    if (at > now) std::this_thread::sleep_for(at - now);
    return;
  }
  if (at - now > kPreciseWait) std::this_thread::sleep_for(at - now - kPreciseWait);
  while (Now() < at) std::this_thread::yield();
}

// The window an event is addressed to; 0 for none (devices, the system).
uint32_t EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTEDITING:
      return e.edit.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_MOUSEMOTION:
      return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    default:
      return 0;
  }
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

// Shows the window, then: present, ask the pacer, wait, read the events,
// run the ticks, draw, present again.
std::expected<void, common::Error> Platform::Run(Game& game) {
  window_.Show();
  int ran = 0;  // ticks behind the picture presented last
  for (;;) {
    const pacing::Plan plan = pacing_.Presented(Now(), ran);
    FollowVsync();
    WaitUntil(plan.StartAt, pacing_.Precise());
    if (!PollEvents()) return {};
    const SurfaceFit fit = Fit(game);
    auto step = RunTicks(game, fit, plan.Ticks);
    if (!step) return std::unexpected(step.error());
    if (*step == Step::kTerminate) return {};
    DrawAndPresent(game, fit, plan.Ticks);
    ran = plan.Ticks;
  }
}

bool Platform::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The close button: a regular end, as if the game had asked for it.
    if (e.type == SDL_QUIT) return false;
    // Another display, or a display changed: its refresh may differ.
    const bool otherDisplay =
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) || e.type == SDL_DISPLAYEVENT;
    if (otherDisplay) pacing_.Remeasure(Now());
    if (side_ != nullptr && side_->Id() != 0 && EventWindow(e) == side_->Id()) {
      side_->Handle(e);
      // A key or button let go over the other window is let go in the game too.
      if (e.type != SDL_KEYUP && e.type != SDL_MOUSEBUTTONUP) continue;
    }
    // With a second window open, closing the game's no longer quits by itself.
    const bool closed = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                        e.window.windowID == SDL_GetWindowID(sdlWindow_);
    if (closed) return false;
    input_.Handle(e);
  }
  return true;
}

std::expected<Step, common::Error> Platform::RunTicks(Game& game, const SurfaceFit& fit, int ticks) {
  for (int i = 0; i < ticks; i++) {
    const pacing::Nanos start = Now();
    input_.BeginTick(fit);
    UpdateResult result = game.Update();
    ticks_++;
    if (!result) return std::unexpected(result.error());
    if (*result == Step::kTerminate) return Step::kTerminate;
    lastTickCost_ = Now() - start;
    if (i + 1 < ticks) pacing_.Observe(lastTickCost_);
  }
  return Step::kContinue;
}

void Platform::DrawAndPresent(Game& game, const SurfaceFit& fit, int ticks) {
  const pacing::Nanos start = Now();
  surface_.Begin(fit);
  game.Draw(surface_);
  if (ticks > 0) pacing_.Observe(lastTickCost_ + (Now() - start));
  // The second window draws in the time the game's present waits anyway,
  // and its work is not counted as the game's.
  if (side_ != nullptr) side_->Present();
  SDL_RenderPresent(renderer_);  // waits for the display's vertical blank, with vsync
}

void Platform::FollowVsync() {
  if (pacing_.Vsync() == vsync_) return;
  vsync_ = pacing_.Vsync();
#if SDL_VERSION_ATLEAST(2, 0, 18)
  SDL_RenderSetVSync(renderer_, vsync_ ? 1 : 0);
#endif
}

}  // namespace platform::sdl
