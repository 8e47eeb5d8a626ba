/*
 * Runs the debugger's own SDL window, with its renderer and ImGui context. All of it is made
 * hidden on the first Open and then kept: Close only hides the window and takes the engine off the
 * session, so the panes keep their contents until the destructor. While it is open, Handle feeds
 * events to ImGui, and each Present logs new stops and state saves, draws the panes and shows the
 * result. Handle and Present share the pressed keys and held releases, which let ImGui see even a
 * quick key press for one whole frame.
 */
#include "debugui/window.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include "debugui/panes.h"
#include "files/log.h"

namespace debugui {

namespace {

constexpr int kWidth = 1280, kHeight = 800;

}  // namespace

Window::Window(cabinet::Cabinet& cabinet) : cabinet_(cabinet) {}

Window::~Window() {
  if (open_) cabinet_.Session().SetDebugger(nullptr);
  // The rest goes in reverse order of making: the backends while their context is current and
  // still there, then the renderer, then its window.
  panes_.reset();  // its textures first
  if (imgui_ != nullptr) {
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
  }
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::expected<void, common::Error> Window::LoadSymbols(board::Side side, const std::string& path) {
  return console_.LoadSymbols(side, path);
}

std::expected<void, common::Error> Window::Make() {
  window_ = SDL_CreateWindow("Raidline - debugger", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr)
    return std::unexpected(common::Error{.Message = std::string("cannot open the debugger: ") + SDL_GetError()});
  // Never waits for the display: the game's window sets the pace.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // SDL reads the hint as a renderer is made, so this affects only renderers made later.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (renderer_ == nullptr) {
    // Takes SDL's error text before another SDL call can replace it.
    common::Error error{.Message = std::string("cannot draw the debugger: ") + SDL_GetError()};
    SDL_DestroyWindow(window_);
    // Null again, so that the next Open starts over with Make.
    window_ = nullptr;
    return std::unexpected(error);
  }
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the panes start where they are put, every time
  // The game's window shows or hides the mouse cursor itself.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsDark();
  // Tighter rows than ImGui's own, so that a register table fits its pane.
  ImGui::GetStyle().ItemSpacing.y = 2;
  ImGui::GetStyle().FramePadding.y = 1;
  ImGui_ImplSDL2_InitForSDLRenderer(window_);
  ImGui_ImplSDLRenderer_Init(renderer_);
  panes_ = std::make_unique<Panes>(engine_, console_, cabinet_, renderer_);
  return {};
}

std::expected<void, common::Error> Window::Open() {
  if (window_ == nullptr) {
    if (auto made = Make(); !made) return made;
  }
  if (!open_) {
    cabinet_.Session().SetDebugger(&engine_);
    open_ = true;
  }
  engine_.Break();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  return {};
}

void Window::Close() {
  if (!open_) return;
  open_ = false;
  // Lets the machine go on while the engine is still the session's debugger.
  engine_.Continue();
  cabinet_.Session().SetDebugger(nullptr);
  SDL_HideWindow(window_);
}

void Window::DebuggerKey() {
  if (!open_) {
    // Open has already broken in, so this press ends here; GoOrBreak would act on that stop at
    // once.
    if (auto opened = Open(); !opened) files::Log(opened.error().Message);
    return;
  }
  engine_.GoOrBreak();
}

// 0 is no window's ID in SDL, so no window event matches before the window is made.
uint32_t Window::Id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

void Window::Handle(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
    Close();
    return;
  }
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    const auto key = static_cast<size_t>(e.key.keysym.scancode);
    if (key >= pressed_.size()) return;
    // A key that went down since the last Present has its release held back; passed on at once,
    // both could reach ImGui before a frame and the press be missed.
    if (e.type == SDL_KEYUP && pressed_.test(key)) {
      releases_.push_back(e);
      return;
    }
    if (e.type == SDL_KEYDOWN) pressed_.set(key);
  }
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDL2_ProcessEvent(&e);
}

void Window::Notice() {
  // Compares counts, so a stop with the same text as the last is still noticed. Several stops
  // between two frames log only the latest.
  if (engine_.StopCount() != stopsTold_) {
    stopsTold_ = engine_.StopCount();
    if (engine_.LastStop()) panes_->Log(engine_.LastStop()->Text + "\n");
    panes_->Stopped();
  }
  if (const std::string path = host_.TakeFrameEndSave(); !path.empty()) {
    auto saved = cabinet_.SaveState(path);
    panes_->Log(saved ? "saved " + path + "\n" : "error: " + saved.error().Message + "\n");
  }
}

void Window::Present() {
  if (!open_) return;
  // Before the panes are drawn, so that new log lines and the jump to the PC show in this frame.
  Notice();
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  panes_->Draw();
  ImGui::Render();
  // The frame has seen the presses, so the held releases go in now and count for the next one.
  pressed_.reset();
  for (const SDL_Event& release : releases_) ImGui_ImplSDL2_ProcessEvent(&release);
  releases_.clear();
  SDL_SetRenderDrawColor(renderer_, 24, 24, 28, 255);
  SDL_RenderClear(renderer_);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderPresent(renderer_);
}

}  // namespace debugui
