#include "cabinet/cabinet.h"

#include <algorithm>
#include <chrono>

#include "cabinet/romsearch.h"
#include "dipui/table.h"
#include "files/log.h"

namespace cabinet {

namespace {

// The sound queue keeps the player's buffer and this much more, so that a
// game loop running late loses nothing while the queue stays bounded.
constexpr int kQueueSlackMs = 180;

// The queue's limit for a buffer of ms: that and the slack, in stereo values
// at the rate (24,000 for the 70 ms default at 48,000 Hz: 250 ms).
size_t QueueLimit(int rate, int ms) { return static_cast<size_t>(int64_t{rate} * (ms + kQueueSlackMs) / 500); }

}  // namespace

StartView StartViewFromFlags(bool classic, bool plus) {
  if (classic) return StartView::kClassic;
  return plus ? StartView::kPlus : StartView::kSaved;
}

Cabinet::Cabinet(Devices devices, const std::string& configDir)
    : input_(&devices.Input),
      window_(&devices.Window),
      pacing_(&devices.Pacing),
      settingsFile_(ConfigFile(configDir, "settings.json")),
      statsPath_(ConfigFile(configDir, "stats.json")),
      statesDir_(ConfigFile(configDir, "states")) {}

std::expected<std::unique_ptr<Cabinet>, common::Error> Cabinet::Create(CabinetOptions options, Devices devices) {
  auto roms = options.ZipPaths.empty() ? LoadFound(FindRoms()) : LoadNamed(options.ZipPaths);
  if (!roms) return std::unexpected(std::move(roms.error()));

  std::unique_ptr<Cabinet> cabinet(new Cabinet(devices, options.ConfigDir));
  auto context = devices.Audio.OpenContext(kOutputRate);
  if (!context) return std::unexpected(std::move(context.error()));
  cabinet->audioContext_ = std::move(*context);

  const int sampleRate = cabinet->audioContext_->SampleRate();
  const Settings stored = cabinet->settingsFile_.Load();
  auto session = session::Session::Create(*roms,
                                          session::SessionOptions{
                                              .RomSet = assets::Identity(*roms),
                                              .SampleRate = sampleRate,
                                              .Dsw1 = static_cast<uint8_t>(stored.Dsw1.value_or(0)),
                                              .Dsw2 = static_cast<uint8_t>(stored.Dsw2.value_or(0)),
                                              .StatsPath = cabinet->statsPath_,
                                              .RecordPath = options.RecordPath,
                                              .ReplayPath = options.ReplayPath,
                                              .Rewind = options.Rewind,
                                          },
                                          *cabinet);
  if (!session) return std::unexpected(std::move(session.error()));
  cabinet->session_ = std::move(*session);

  cabinet->BuildPictures(*roms, sampleRate);
  if (options.SteerSound) {
    auto live = LiveSound::Create(sampleRate, kMaxAudioBufferMs);
    if (!live) return std::unexpected(std::move(live.error()));
    cabinet->liveSound_ = std::move(*live);
  }
  cabinet->ApplySettings(stored, options.View, options.RunAhead);
  cabinet->BuildDipScreen();
  cabinet->BeginCapture(options);
  if (auto started = cabinet->StartSound(); !started) return std::unexpected(std::move(started.error()));
  return cabinet;
}

void Cabinet::BuildPictures(const assets::Roms& roms, int sampleRate) {
  picture_ = std::make_unique<picture::GamePicture>(roms);
  sampleRate_ = sampleRate;
  ring_ =
      std::make_unique<AudioRing>(QueueLimit(sampleRate, kAudioBufferMs), QueueLimit(sampleRate, kMaxAudioBufferMs));
  // Room for the scanlines of the tallest picture.
  scanRects_.reserve(std::max<size_t>(board::kScreenWidth, video::kLandscapeH));
  toast_.reserve(64);
}

void Cabinet::ApplySettings(const Settings& stored, StartView view, std::optional<int> runAhead) {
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
  bindings_ = stored.Bindings;
  userBanks_ = {static_cast<uint8_t>(stored.Dsw1.value_or(0)), static_cast<uint8_t>(stored.Dsw2.value_or(0))};
  storedAheadFrames_ = stored.RunAhead;
  const int ahead = runAhead.value_or(stored.RunAhead);
  session_->SetAheadFrames(ahead >= 0 && ahead <= kMaxRunAhead ? ahead : 0);
  UseVolume(stored.Volume);
  UseAudioLatency(stored.AudioLatencyMs);
  scaling_ = stored.Scaling;
  scanlines_ = stored.Scanlines;
  sync_ = stored.Sync;
  frameDelayMs_ = stored.FrameDelayMs;
  ConfigurePacing();
}

void Cabinet::BuildDipScreen() {
  // After the session: the screen notes the switch bytes the machine starts
  // with (a recording's own, when one is played back).
  dip_.emplace(dipui::GameSwitchTable(), static_cast<dipui::ScreenHost*>(this));
  options_.emplace(optionsHost_);
}

std::expected<void, common::Error> Cabinet::StartSound() {
  auto player = audioContext_->CreatePlayer(*ring_);
  if (!player) return std::unexpected(std::move(player.error()));
  player_ = std::move(*player);
  player_->SetBufferSize(std::chrono::milliseconds(latencyMs_));
  // Steered sound starts the player itself, with the queue at its target.
  if (!liveSound_) player_->Play();
  return {};
}

Cabinet::~Cabinet() {
  // The player's thread reads the ring; it must be stopped before the ring goes.
  if (player_) player_->Close();
}

platform::UpdateResult Cabinet::Update() {
  using controls::Action;
  shown_ = nullptr;
  soundedTick_ = false;
  actions_.Poll(*input_, bindings_);
  learner_.Poll(*input_);
  const PadInput pad = padTracker_.Poll(actions_.StandardPads());
  if (pad.Quit) return platform::Step::kTerminate;

  // A binding cell of the options screen waiting for its input takes every
  // key and button there is, commands included.
  const bool commands = !options_->Waiting();
  if (commands) {
    if (actions_.Pressed(Action::kFullscreen)) window_->SetFullscreen(!window_->IsFullscreen());
    UpdateCaptureKeys();
    if (actions_.Pressed(Action::kPacing)) pacingShown_ = !pacingShown_;
    if (actions_.Pressed(Action::kDebugger)) OpenDebugger();
    // A recording being played back is all that changes the machine.
    if (!session_->Replaying() && (actions_.Pressed(Action::kReset) || pad.ResetTap)) dip_->Reset();
  }
  TrackMouse();

  std::array<uint8_t, 3> inputBytes{0xFF, 0xFF, 0xFF};
  const bool controls = !dip_->IsOpen() && !options_->IsOpen();
  const bool optionsWereOpen = options_->IsOpen();
  if (options_->IsOpen()) {
    UpdateOptions(pad);
  } else if (!controls) {
    UpdateDips(pad);
  } else if (actions_.Pressed(Action::kOptions) || pad.Options) {
    OpenOptions(pad);
  } else {
    if (input_->KeyPressed(platform::Key::kEscape)) return platform::Step::kTerminate;
    inputBytes = UpdateControls(pad);
    UpdateStateKeys();
  }

  // The options screen holds the machine still, as a pause does, from the
  // tick it opens to the tick it closes: a player changing the keys or the
  // volume loses nothing. Behind the DIP screen the board runs on, seeing no
  // controls.
  const int plan = optionsWereOpen || options_->IsOpen() ? 0 : PlanTick(controls);
  if (session_->Replaying()) {
    // A paused playback stands still; K plays its next tick.
    if (plan > 0 && !session_->PlayTick()) return platform::Step::kTerminate;
  } else if (plan < 0) {
    session_->StepBack();
  } else {
    session_->RunFrames(plan, inputBytes);
  }
  HandSound();
  EndTick();
  RunAhead();
  CaptureTick();
  EndRecordedTick();
  return platform::Step::kContinue;
}

void Cabinet::OpenDebugger() {
  if (debuggerOpener_) {
    debuggerOpener_->DebuggerKey();
  } else {
    Say("NO DEBUGGER IN THIS BUILD");
  }
}

void Cabinet::HandSound() {
  soundedTick_ = session_->RanFrames();
  // Without a frame the player runs dry: silence.
  if (!soundedTick_) {
    if (liveSound_) liveSound_->Gap();
    return;
  }
  if (!liveSound_) {
    ring_->Write(session_->Sound());
  } else if (liveSound_->Write(session_->Sound(), pacing_->Status().GameHz, *ring_) && player_) {
    player_->Play();
  }
  // Recordings keep the board's own sound, whatever the player gets.
  NoteTickSound(session_->Sound());
}

void Cabinet::EndTick() {
  // Before the session's end, which says the toasts a tick played back said
  // at its end: they show for their whole time.
  if (toastTicks_ > 0) toastTicks_--;
  session_->EndTick();
  if (session_->Ticks() % kStatsSavePeriod == 0) SaveStats();
}

void Cabinet::EndRecordedTick() {
  if (auto written = session_->EndRecordedTick(); !written) {
    files::Log("the input recording stopped: " + written.error().Message);
    Say("INPUT RECORDING FAILED");
  }
}

void Cabinet::Close() {
  if (player_) {
    player_->Pause();
    player_->Close();
    player_.reset();
  }
  SaveStats();
  SaveSettings();
  if (auto saved = session_->FinishRecording(); !saved)
    files::Log("cannot save the input recording: " + saved.error().Message);
  StopVideo(video_);
  StopVideo(runVideo_);
}

void Cabinet::UseVolume(int percent) {
  volume_ = std::clamp(percent, 0, kMaxVolume);
  ring_->SetVolume(static_cast<float>(volume_) / kMaxVolume);
}

void Cabinet::UseAudioLatency(int ms) {
  latencyMs_ = std::clamp(ms, kMinAudioBufferMs, kMaxAudioBufferMs);
  // The player may have to reopen its device for a new buffer (before the
  // sound starts there is none yet: StartSound gives it this one); the queue
  // only moves its limit within the storage it has.
  if (player_) player_->SetBufferSize(std::chrono::milliseconds(latencyMs_));
  ring_->SetLimit(QueueLimit(sampleRate_, latencyMs_));
  if (liveSound_) liveSound_->SetLatency(latencyMs_);
}

SoundPacingStatus Cabinet::SoundPacing() const {
  const double target = static_cast<double>(std::max<int64_t>(int64_t{sampleRate_} * latencyMs_ / 2000, 1));
  return {.FillPct = static_cast<double>(ring_->Queued()) * 50 / target,
          .RateAdjustPct = liveSound_ ? liveSound_->RateAdjustPct() : 0};
}

void Cabinet::SetVolume(int percent) {
  UseVolume(percent);
  SaveSettings();
}

void Cabinet::SetAudioLatency(int ms) {
  UseAudioLatency(ms);
  SaveSettings();
}

void Cabinet::SetScaling(cabinet::Scaling scaling) {
  scaling_ = scaling;
  SaveSettings();
}

void Cabinet::SetScanlines(cabinet::Scanlines scanlines) {
  scanlines_ = scanlines;
  SaveSettings();
}

void Cabinet::SetSync(pacing::SyncMode sync) {
  sync_ = sync;
  ConfigurePacing();
  SaveSettings();
}

void Cabinet::SetFrameDelayMs(std::optional<int> ms) {
  frameDelayMs_ = ms ? std::optional<int>(std::clamp(*ms, 0, kMaxFrameDelayMs)) : std::nullopt;
  ConfigurePacing();
  SaveSettings();
}

void Cabinet::ConfigurePacing() {
  pacing_->Configure(PacerOptionsOf(Settings{.Sync = sync_, .FrameDelayMs = frameDelayMs_}));
}

CabinetView Cabinet::Inspect() const {
  return CabinetView{
      .View = view_,
      .Plus = plus_,
      .Ticks = session_->Ticks(),
      .Toast = toast_,
      .ToastTicks = toastTicks_,
      .DipOpen = dip_->IsOpen(),
      .OptionsOpen = options_->IsOpen(),
      .DipFocus = dip_->Focus(),
      .DipButtonHover = dipButtonHover_,
      .CoinTicks = session_->CoinTicks(),
      .IdleTicks = idleTicks_,
      .Scale = std::min(scaleX_, scaleY_),
      .ScaleX = scaleX_,
      .ScaleY = scaleY_,
      .OffsetX = offsetX_,
      .OffsetY = offsetY_,
      .SoundOpen = player_ != nullptr,
      .Paused = paused_,
      .Slot = slot_,
      .RewindStates = static_cast<int>(session_->RewindStates()),
      .RunAhead = session_->AheadFrames(),
      .Recording = video_ != nullptr || runVideo_ != nullptr,
      .CaptureFailures = captureFailures_,
      .Volume = volume_,
      .AudioLatencyMs = latencyMs_,
      .Scaling = scaling_,
      .Scanlines = scanlines_,
      .Sync = sync_,
      .FrameDelayMs = frameDelayMs_,
      .PacingOverlay = pacingShown_,
  };
}

uint8_t Cabinet::ReadBank(int bank) { return session_->Bank(bank); }

void Cabinet::WriteBank(int bank, uint8_t value) { session_->WriteBank(bank, value); }

void Cabinet::ResetMachine() { session_->Reset(); }

void Cabinet::SwitchesChanged() {
  // A recording being played back changes the switches, not the user.
  if (!session_->Replaying()) SaveSettings();
}

void Cabinet::Say(std::string_view text) { session_->Say(text); }

void Cabinet::Show(std::string_view text) {
  shown_ = nullptr;
  toast_.assign(text);
  toastTicks_ = kToastTicks;
}

void Cabinet::Replaced() {
  shown_ = nullptr;
  dip_->Snapshot();
}

void Cabinet::SaveSettings() {
  // The switches of a recording being played back are the recording's, not
  // the user's.
  const std::array<uint8_t, 2> banks =
      session_->Replaying() ? userBanks_ : std::array<uint8_t, 2>{session_->Bank(0), session_->Bank(1)};
  (void)settingsFile_.Save(Settings{.View = view_,
                                    .Plus = plus_,
                                    .Dsw1 = banks[0],
                                    .Dsw2 = banks[1],
                                    .RunAhead = storedAheadFrames_,
                                    .Bindings = bindings_,
                                    .Volume = volume_,
                                    .AudioLatencyMs = latencyMs_,
                                    .Scaling = scaling_,
                                    .Scanlines = scanlines_,
                                    .Sync = sync_,
                                    .FrameDelayMs = frameDelayMs_});
}

void Cabinet::SetBindings(controls::Bindings bindings) {
  bindings_ = std::move(bindings);
  SaveSettings();
}

void Cabinet::SaveStats() {
  // Play that is only being watched again counts nothing.
  if (!session_->Replaying()) session_->Tracker().SaveChanges(statsPath_);
}

}  // namespace cabinet
