#include "cabinet/cabinet.h"

#include <chrono>

#include "cabinet/romsearch.h"
#include "dipui/table.h"

namespace cabinet {

namespace {

// One board frame stands for 0.0165 s of machine time but runs once per 1/60 s
// tick; at this rate the mixer makes one tick's worth of samples per frame.
constexpr double kBoardFramesPerSecond = 60.60606060606061;

}  // namespace

StartView StartViewFromFlags(bool classic, bool plus) {
  if (classic) return StartView::kClassic;
  return plus ? StartView::kPlus : StartView::kSaved;
}

Cabinet::Cabinet(Devices devices, const std::string& configDir)
    : input_(&devices.Input),
      window_(&devices.Window),
      settingsFile_(ConfigFile(configDir, "settings.json")),
      statsPath_(ConfigFile(configDir, "stats.json")) {}

std::expected<std::unique_ptr<Cabinet>, common::Error> Cabinet::Create(CabinetOptions options, Devices devices) {
  auto roms = options.ZipPaths.empty() ? LoadFound(FindRoms()) : LoadNamed(options.ZipPaths);
  if (!roms) return std::unexpected(std::move(roms.error()));

  std::unique_ptr<Cabinet> cabinet(new Cabinet(devices, options.ConfigDir));
  auto context = devices.Audio.OpenContext(kOutputRate);
  if (!context) return std::unexpected(std::move(context.error()));
  cabinet->audioContext_ = std::move(*context);

  cabinet->BuildMachine(*roms, cabinet->audioContext_->SampleRate());
  cabinet->ApplySettings(cabinet->settingsFile_.Load(), options.View);
  cabinet->BuildDipScreen();
  if (auto started = cabinet->StartSound(); !started) return std::unexpected(std::move(started.error()));
  return cabinet;
}

void Cabinet::BuildMachine(const assets::Roms& roms, int sampleRate) {
  board_ = std::make_unique<board::Board>(roms);
  board_->SetRate(static_cast<int>(kBoardFramesPerSecond * sampleRate / 60));
  gfx_ = std::make_unique<board::Gfx>(roms);
  tracker_ = std::make_unique<stats::Tracker>();
  if (!statsPath_.empty()) tracker_->Load(statsPath_);
  tracker_->Attach(*board_);
  ring_ = std::make_unique<AudioRing>(static_cast<size_t>(sampleRate / 2));
  // A frame's sound is about 800 stereo frames; room for a few keeps the
  // hand-off from ever growing the buffer.
  samples_.reserve(8192);
}

void Cabinet::ApplySettings(const Settings& stored, StartView view) {
  switch (view) {
    case StartView::kClassic:
      view_ = Orientation::kPortrait;
      plus_ = false;
      break;
    case StartView::kPlus:
      view_ = Orientation::kLandscape;
      plus_ = true;
      break;
    case StartView::kSaved:
      view_ = stored.View;
      plus_ = stored.Plus;
      break;
  }
  if (stored.Dsw1) board_->Dsw1 = static_cast<uint8_t>(*stored.Dsw1);
  if (stored.Dsw2) board_->Dsw2 = static_cast<uint8_t>(*stored.Dsw2);
}

void Cabinet::BuildDipScreen() {
  // After the settings: the screen notes the switch bytes the machine starts with.
  dip_.emplace(dipui::GameSwitchTable(), static_cast<dipui::ScreenHost*>(this));
}

std::expected<void, common::Error> Cabinet::StartSound() {
  auto player = audioContext_->CreatePlayer(*ring_);
  if (!player) return std::unexpected(std::move(player.error()));
  player_ = std::move(*player);
  player_->SetBufferSize(std::chrono::milliseconds(kAudioBufferMs));
  player_->Play();
  return {};
}

Cabinet::~Cabinet() {
  // The player's thread reads the ring; it must be stopped before the ring goes.
  if (player_) player_->Close();
}

platform::UpdateResult Cabinet::Update() {
  using platform::Key;
  const PadInput pad = padTracker_.Poll(input_->Gamepads());
  if (pad.Quit) return platform::Step::kTerminate;

  if (input_->KeyPressed(Key::kF11)) window_->SetFullscreen(!window_->IsFullscreen());
  if (input_->KeyPressed(Key::kF3) || pad.ResetTap) dip_->Reset();
  TrackMouse();

  std::array<uint8_t, 3> inputBytes{0xFF, 0xFF, 0xFF};
  if (dip_->IsOpen()) {
    // The board runs on behind the screen, seeing no controls.
    UpdateDips(pad);
  } else {
    if (input_->KeyPressed(Key::kEscape)) return platform::Step::kTerminate;
    inputBytes = UpdateControls(pad);
  }
  RunBoard(inputBytes);
  return platform::Step::kContinue;
}

void Cabinet::RunBoard(const std::array<uint8_t, 3>& inputBytes) {
  board_->In0 = inputBytes[0];
  board_->In1 = inputBytes[1];
  board_->In2 = inputBytes[2];
  board_->RunFrame();
  samples_.clear();
  board_->DrainSamples(samples_);
  ring_->Write(samples_);
  tracker_->Frame();

  frames_++;
  if (toastTicks_ > 0) toastTicks_--;
  if (frames_ % kStatsSavePeriod == 0) SaveStats();
}

void Cabinet::Close() {
  if (player_) {
    player_->Pause();
    player_->Close();
    player_.reset();
  }
  SaveStats();
  SaveSettings();
}

CabinetView Cabinet::Inspect() const {
  return CabinetView{
      .View = view_,
      .Plus = plus_,
      .Frames = frames_,
      .Toast = toast_,
      .ToastTicks = toastTicks_,
      .DipOpen = dip_->IsOpen(),
      .DipFocus = dip_->Focus(),
      .DipButtonHover = dipButtonHover_,
      .CoinTicks = coinTicks_,
      .IdleTicks = idleTicks_,
      .Scale = scale_,
      .OffsetX = offsetX_,
      .OffsetY = offsetY_,
      .SoundOpen = player_ != nullptr,
  };
}

uint8_t Cabinet::ReadBank(int bank) { return bank == 0 ? board_->Dsw1 : board_->Dsw2; }

void Cabinet::WriteBank(int bank, uint8_t value) { (bank == 0 ? board_->Dsw1 : board_->Dsw2) = value; }

void Cabinet::ResetMachine() { board_->Reset(); }

void Cabinet::SwitchesChanged() { SaveSettings(); }

void Cabinet::Say(std::string_view text) {
  toast_.assign(text);
  toastTicks_ = kToastTicks;
}

void Cabinet::SaveSettings() {
  (void)settingsFile_.Save(Settings{.View = view_, .Plus = plus_, .Dsw1 = board_->Dsw1, .Dsw2 = board_->Dsw2});
}

void Cabinet::SaveStats() { cabinet::SaveStats(*tracker_, statsPath_); }

}  // namespace cabinet
