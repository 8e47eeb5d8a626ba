#include "cabinet/cabinet.h"

#include <algorithm>
#include <chrono>

#include "cabinet/romsearch.h"
#include "dipui/table.h"
#include "files/log.h"

namespace cabinet {

namespace {

// One board frame stands for 0.0165 s of machine time but runs once per 1/60 s
// tick; at this rate the mixer makes one tick's worth of samples per frame.
constexpr double kBoardFramesPerSecond = 60.60606060606061;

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

  cabinet->BuildMachine(*roms, cabinet->audioContext_->SampleRate());
  cabinet->ApplySettings(cabinet->settingsFile_.Load(), options.View, options.RunAhead);
  cabinet->BuildDipScreen();
  if (auto begun = cabinet->BeginRecordings(options); !begun) return std::unexpected(std::move(begun.error()));
  cabinet->BeginCapture(options);
  if (auto started = cabinet->StartSound(); !started) return std::unexpected(std::move(started.error()));
  return cabinet;
}

void Cabinet::BuildMachine(const assets::Roms& roms, int sampleRate) {
  romSet_ = assets::Identity(roms);
  board_ = std::make_unique<board::Board>(roms);
  board_->SetRate(static_cast<int>(kBoardFramesPerSecond * sampleRate / 60));
  gfx_ = std::make_unique<board::Gfx>(roms);
  tracker_ = std::make_unique<stats::Tracker>();
  if (!statsPath_.empty()) tracker_->Load(statsPath_);
  tracker_->Attach(*board_);
  sampleRate_ = sampleRate;
  ring_ =
      std::make_unique<AudioRing>(QueueLimit(sampleRate, kAudioBufferMs), QueueLimit(sampleRate, kMaxAudioBufferMs));
  // Room for the scanlines of the tallest picture.
  scanRects_.reserve(std::max<size_t>(board::kScreenWidth, video::kLandscapeH));
  // A frame's sound is about 800 stereo frames; room for a few ticks of
  // fast-forward keeps the hand-off from ever growing the buffer.
  samples_.reserve(16384);
  aheadStart_.Samples.reserve(16384);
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
  if (stored.Dsw1) board_->Dsw1 = static_cast<uint8_t>(*stored.Dsw1);
  if (stored.Dsw2) board_->Dsw2 = static_cast<uint8_t>(*stored.Dsw2);
  userBanks_ = {board_->Dsw1, board_->Dsw2};
  storedAheadFrames_ = stored.RunAhead;
  aheadFrames_ = runAhead.value_or(stored.RunAhead);
  if (aheadFrames_ < 0 || aheadFrames_ > kMaxRunAhead) aheadFrames_ = 0;
  UseVolume(stored.Volume);
  UseAudioLatency(stored.AudioLatencyMs);
  scaling_ = stored.Scaling;
  scanlines_ = stored.Scanlines;
}

void Cabinet::BuildDipScreen() {
  // After the settings: the screen notes the switch bytes the machine starts with.
  dip_.emplace(dipui::GameSwitchTable(), static_cast<dipui::ScreenHost*>(this));
  options_.emplace(optionsHost_);
}

std::expected<void, common::Error> Cabinet::BeginRecordings(const CabinetOptions& options) {
  if (!options.ReplayPath.empty()) {
    auto replay = Replay::Read(options.ReplayPath, romSet_);
    if (!replay) return std::unexpected(std::move(replay.error()));
    replay_ = std::make_unique<Replay>(std::move(*replay));
    if (replay_->CutBytes() > 0) {
      files::Log(options.ReplayPath + " was cut off as it was written: it plays up to its last whole chunk (" +
                 std::to_string(replay_->Ticks()) + " ticks; " + std::to_string(replay_->CutBytes()) +
                 " bytes left out)");
    }
    // The lifetime counters too, so that the panels show what they showed.
    ApplyState(replay_->Start(), stats::Restoring::kGameAndLifetime);
    dip_->Snapshot();
  }
  if (options.Rewind || replay_) {
    rewind_ = std::make_unique<RewindBuffer>(kRewindTicks);
    CaptureState(rewind_->Push());
  }
  if (!options.RecordPath.empty()) {
    CabinetState start;
    CaptureState(start);
    auto recorder = Recorder::Create(options.RecordPath, romSet_, start);
    if (!recorder) return std::unexpected(std::move(recorder.error()));
    recorder_ = std::move(*recorder);
  }
  return {};
}

std::expected<void, common::Error> Cabinet::StartSound() {
  auto player = audioContext_->CreatePlayer(*ring_);
  if (!player) return std::unexpected(std::move(player.error()));
  player_ = std::move(*player);
  player_->SetBufferSize(std::chrono::milliseconds(latencyMs_));
  player_->Play();
  return {};
}

Cabinet::~Cabinet() {
  // The player's thread reads the ring; it must be stopped before the ring goes.
  if (player_) player_->Close();
}

platform::UpdateResult Cabinet::Update() {
  using controls::Action;
  shown_ = nullptr;
  actions_.Poll(*input_, bindings_);
  capture_.Poll(*input_);
  const PadInput pad = padTracker_.Poll(actions_.StandardPads());
  if (pad.Quit) return platform::Step::kTerminate;

  // A binding cell of the options screen waiting for its input takes every
  // key and button there is, commands included.
  const bool commands = !options_->Waiting();
  if (commands) {
    if (actions_.Pressed(Action::kFullscreen)) window_->SetFullscreen(!window_->IsFullscreen());
    UpdateCaptureKeys();
    // A recording being played back is all that changes the machine.
    if (!replay_ && (actions_.Pressed(Action::kReset) || pad.ResetTap)) dip_->Reset();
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
  if (replay_) {
    // A paused playback stands still; K plays its next tick.
    if (plan > 0 && !ReplayTick()) return platform::Step::kTerminate;
  } else if (plan < 0) {
    RewindStep();
  } else {
    RunFrames(plan, inputBytes);
  }
  EndTick();
  RunAhead();
  // What was said at the end of the tick played back, where it was said.
  if (replay_ && plan > 0) ReplayTickEnd();
  CaptureTick();
  EndRecordedTick();
  return platform::Step::kContinue;
}

void Cabinet::RunFrames(int frames, const std::array<uint8_t, 3>& inputBytes) {
  if (recorder_) recorder_->Frames(frames, inputBytes);
  // Without a frame the machine stands as it is, its input bytes too, and
  // the player runs dry: silence.
  if (frames == 0) return;
  board_->In0 = inputBytes[0];
  board_->In1 = inputBytes[1];
  board_->In2 = inputBytes[2];
  for (int i = 0; i < frames; i++) {
    board_->RunFrame();
    tracker_->Frame();
  }
  machineChanged_ = true;
  // The bytes tell, not the tick's keys, so that a state loaded in the tick
  // (its pulse not yet on the line) and a recording played back count alike.
  if (coinTicks_ > 0 && (inputBytes[0] & kCoinBit) == 0) coinTicks_--;

  samples_.clear();
  board_->DrainSamples(samples_);
  if (frames > 1) {
    // Several frames' sound in one tick's time: each group of that many
    // stereo frames becomes their average, so the sound plays along as fast
    // and as much higher, and the queue to the player stays as long.
    const size_t pairs = samples_.size() / 2 / static_cast<size_t>(frames);
    for (size_t p = 0; p < pairs; p++) {
      float left = 0, right = 0;
      for (int f = 0; f < frames; f++) {
        left += samples_[2 * (p * frames + f)];
        right += samples_[2 * (p * frames + f) + 1];
      }
      samples_[2 * p] = left / static_cast<float>(frames);
      samples_[2 * p + 1] = right / static_cast<float>(frames);
    }
    samples_.resize(2 * pairs);
  }
  ring_->Write(samples_);
  NoteTickSound(samples_);
}

void Cabinet::EndTick() {
  if (machineChanged_ && rewind_) CaptureState(rewind_->Push());
  machineChanged_ = false;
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
  if (auto saved = SaveRecording(); !saved) files::Log("cannot save the input recording: " + saved.error().Message);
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

CabinetView Cabinet::Inspect() const {
  return CabinetView{
      .View = view_,
      .Plus = plus_,
      .Frames = frames_,
      .Toast = toast_,
      .ToastTicks = toastTicks_,
      .DipOpen = dip_->IsOpen(),
      .OptionsOpen = options_->IsOpen(),
      .DipFocus = dip_->Focus(),
      .DipButtonHover = dipButtonHover_,
      .CoinTicks = coinTicks_,
      .IdleTicks = idleTicks_,
      .Scale = std::min(scaleX_, scaleY_),
      .ScaleX = scaleX_,
      .ScaleY = scaleY_,
      .OffsetX = offsetX_,
      .OffsetY = offsetY_,
      .SoundOpen = player_ != nullptr,
      .Paused = paused_,
      .Slot = slot_,
      .RewindStates = rewind_ ? static_cast<int>(rewind_->Size()) : 0,
      .RunAhead = aheadFrames_,
      .Recording = video_ != nullptr || runVideo_ != nullptr,
      .CaptureFailures = captureFailures_,
      .Volume = volume_,
      .AudioLatencyMs = latencyMs_,
      .Scaling = scaling_,
      .Scanlines = scanlines_,
  };
}

uint8_t Cabinet::ReadBank(int bank) { return bank == 0 ? board_->Dsw1 : board_->Dsw2; }

void Cabinet::WriteBank(int bank, uint8_t value) {
  (bank == 0 ? board_->Dsw1 : board_->Dsw2) = value;
  machineChanged_ = true;
  if (recorder_) recorder_->Bank(bank, value);
}

void Cabinet::ResetMachine() {
  board_->Reset();
  machineChanged_ = true;
  if (recorder_) recorder_->Reset();
}

void Cabinet::SwitchesChanged() {
  // A recording being played back changes the switches, not the user.
  if (!replay_) SaveSettings();
}

void Cabinet::Say(std::string_view text) {
  shown_ = nullptr;
  toast_.assign(text);
  toastTicks_ = kToastTicks;
  if (recorder_) recorder_->Say(text);
}

void Cabinet::SaveSettings() {
  // The switches of a recording being played back are the recording's, not
  // the user's.
  const std::array<uint8_t, 2> banks = replay_ ? userBanks_ : std::array<uint8_t, 2>{board_->Dsw1, board_->Dsw2};
  (void)settingsFile_.Save(Settings{.View = view_,
                                    .Plus = plus_,
                                    .Dsw1 = banks[0],
                                    .Dsw2 = banks[1],
                                    .RunAhead = storedAheadFrames_,
                                    .Bindings = bindings_,
                                    .Volume = volume_,
                                    .AudioLatencyMs = latencyMs_,
                                    .Scaling = scaling_,
                                    .Scanlines = scanlines_});
}

void Cabinet::SetBindings(controls::Bindings bindings) {
  bindings_ = std::move(bindings);
  SaveSettings();
}

void Cabinet::SaveStats() {
  // Play that is only being watched again counts nothing.
  if (!replay_) tracker_->SaveChanges(statsPath_);
}

}  // namespace cabinet
