#include "libretro/core.h"

#include <algorithm>
#include <utility>

#include "assets/roms.h"
#include "board/mixer.h"
#include "board/render.h"
#include "files/folder.h"
#include "files/log.h"
#include "session/state_file.h"
#include "video/landscape.h"

namespace libretro {

namespace {

// The folder of the statistics in the front end's save folder.
std::string StatsFolder(const std::string& saveDir) { return saveDir.empty() ? saveDir : saveDir + "/raidline"; }

}  // namespace

std::expected<std::unique_ptr<Core>, common::Error> Core::Create(const CoreOptions& options) {
  auto roms = assets::Load({options.RomPath});
  if (!roms) return std::unexpected(std::move(roms.error()));
  std::unique_ptr<Core> core(new Core(*roms, options));
  auto session = session::Session::Create(*roms,
                                          session::SessionOptions{.RomSet = assets::Identity(*roms),
                                                                  .SampleRate = kSampleRate,
                                                                  .Dsw1 = options.Choices.Banks[0],
                                                                  .Dsw2 = options.Choices.Banks[1],
                                                                  .StatsPath = core->statsPath_,
                                                                  .Rewind = false},
                                          *core);
  if (!session) return std::unexpected(std::move(session.error()));
  core->session_ = std::move(*session);
  // The size of every state of this run: the machine drains its sound at
  // every frame, so no state holds undrained samples.
  session::SessionState state;
  core->session_->TakeSnapshot(state);
  core->stateSize_ = session::StateFile(state, core->session_->RomSet()).size();
  core->stateBytes_.reserve(core->stateSize_);
  core->Compose();
  return core;
}

Core::Core(const assets::Roms& roms, const CoreOptions& options)
    : choices_(options.Choices),
      statsPath_(options.SaveDir.empty() ? std::string() : StatsFolder(options.SaveDir) + "/stats.json"),
      picture_(std::make_unique<picture::GamePicture>(roms)) {
  pixels_.resize(static_cast<size_t>(video::kLandscapeW) * board::kScreenWidth);
  pcm_.reserve(2048);
  if (statsPath_.empty()) return;
  // One instance at a time saves the statistics; another one (a front end's
  // second instance for run-ahead, a second front end) reads them and counts
  // its own frames without saving them.
  files::MakeFolder(StatsFolder(options.SaveDir));
  statsLock_ = files::FileLock::TryTake(statsPath_ + ".lock");
}

Core::~Core() = default;

void Core::Show(std::string_view text) { files::Log(text); }

void Core::RunFrame(const board::ControlLines& controls) {
  // The coin mechanism wants the line low for a few frames: a press coins
  // once, as the program's coin key does.
  if (controls.Coin && !coinHeld_) session_->Coin();
  coinHeld_ = controls.Coin;
  board::ControlLines lines = controls;
  lines.Coin = session_->CoinTicks() > 0;
  session_->RunFrames(1, board::InputBytes(lines));
  pcm_.clear();
  for (const float v : session_->Sound()) pcm_.push_back(board::ToPcm(v));
  session_->EndTick();
  Compose();
  if (OwnsStats() && session_->Ticks() % kStatsSaveFrames == 0) session_->Tracker().SaveChanges(statsPath_);
}

void Core::Reset() {
  session_->WriteBank(0, choices_.Banks[0]);
  session_->WriteBank(1, choices_.Banks[1]);
  session_->Reset();
}

void Core::SetChoices(const CoreChoices& choices) {
  const bool redraw = choices.Landscape != choices_.Landscape || choices.Plus != choices_.Plus ||
                      choices.FrontendRotates != choices_.FrontendRotates;
  choices_ = choices;
  if (redraw) Compose();
}

std::array<int, 2> Core::PictureSize() const {
  if (choices_.Landscape) return {video::kLandscapeW, video::kLandscapeH};
  if (choices_.FrontendRotates) return {board::kScreenWidth, board::kScreenHeight};
  return {board::kScreenHeight, board::kScreenWidth};
}

void Core::Compose() {
  picture_->Render(session_->Board(), choices_.Landscape);
  const video::Image& image = choices_.Landscape         ? picture_->Landscape(choices_.Plus, session_->Tracker())
                              : choices_.FrontendRotates ? picture_->Sideways()
                                                         : picture_->Portrait();
  width_ = image.W;
  height_ = image.H;
  for (int y = 0; y < image.H; y++) {
    const uint8_t* rgba = image.At(0, y);
    uint32_t* row = pixels_.data() + static_cast<size_t>(y) * image.W;
    for (int x = 0; x < image.W; x++, rgba += 4) row[x] = uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
  }
}

Frame Core::Picture() const {
  return {.Pixels = std::span<const uint32_t>(pixels_.data(), static_cast<size_t>(width_) * height_),
          .Width = width_,
          .Height = height_};
}

bool Core::Save(std::span<uint8_t> out) {
  session_->TakeSnapshot(state_);
  session::WriteStateFile(state_, session_->RomSet(), stateBytes_);
  if (stateBytes_.size() != stateSize_ || out.size() < stateSize_) return false;
  std::copy(stateBytes_.begin(), stateBytes_.end(), out.begin());
  return true;
}

std::expected<void, common::Error> Core::Load(std::span<const uint8_t> file) {
  if (auto read = session::ReadStateFile(file, session_->RomSet(), state_); !read) return read;
  // The core's states are all of one size, with no sound left undrained (a
  // front end counts on that); one that holds some, which another program
  // could write, would make the next state larger than the front end's room.
  if (!state_.Machine.Samples.empty()) {
    return std::unexpected(
        common::Error{.Message = "the state holds sound not yet played, as no state of the core does"});
  }
  session_->Restore(state_);
  return {};
}

void Core::Close() {
  if (OwnsStats()) session_->Tracker().SaveChanges(statsPath_);
}

}  // namespace libretro
