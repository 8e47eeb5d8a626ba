#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "cabinet/audio_ring.h"
#include "cabinet/live_sound.h"
#include "cabinet/navigator.h"
#include "cabinet/options_host.h"
#include "cabinet/pacing_overlay.h"
#include "cabinet/pad_tracker.h"
#include "cabinet/settings.h"
#include "capture/video_recorder.h"
#include "common/error.h"
#include "controls/bindings.h"
#include "controls/reader.h"
#include "dipui/screen.h"
#include "options/screen.h"
#include "picture/game_picture.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/window.h"
#include "session/session.h"
#include "stats/tracker.h"
#include "video/image.h"
#include "video/landscape.h"
#include "video/rect.h"

namespace cabinet {

// Host time, in ticks of 1/60 s.
inline constexpr int kToastTicks = 120;       // how long a toast stays
inline constexpr int kStatsSavePeriod = 600;  // ticks between statistics saves
inline constexpr int kIdleTicks = 120;        // a still mouse hides the cursor after this
inline constexpr int kStateSlots = 10;        // save state slots 0 to 9

inline constexpr int kOutputRate = 48000;  // sample frames per second asked of the sound output

// The DIP-switch button on the landscape picture.
inline constexpr video::Rect kDipButton{3, 197, 73, 16};

// The presentation a run starts in: the one "settings.json" keeps, or the
// one the command line asks for.
enum class StartView {
  kSaved,    // as stored (landscape with RAIDLINE+ when nothing is)
  kClassic,  // "-classic": portrait, statistics off
  kPlus,     // "-plus": landscape, statistics on
};

// The command line's two flags as one choice: -classic wins over -plus.
StartView StartViewFromFlags(bool classic, bool plus);

// What a Cabinet is built from.
struct CabinetOptions {
  // The ROM archives named on the command line, read together; empty: the
  // first complete copy the search finds (LoadFound).
  std::vector<std::string> ZipPaths{};
  StartView View = StartView::kSaved;
  // The folder "settings.json" and "stats.json" live in; empty: the folder
  // "raidline" in the user's configuration folder (see ConfigFile). Save
  // states go into its folder "states".
  std::string ConfigDir{};
  // Where to write an input recording of the run, as it is played (a second
  // at a time) and finished at Close; empty: none. Create fails, naming the
  // file and the reason, when it cannot be written.
  std::string RecordPath{};
  // An input recording to play back: the machine then runs from the
  // recording's start state on what it recorded, not on the controls, and
  // the run ends after its last tick. Refused (Create fails) when it was
  // made on another ROM set or is damaged.
  std::string ReplayPath{};
  // Keep the last minute of play for Backspace to rewind through.
  bool Rewind = true;
  // Frames of run-ahead for this run, 0 to kMaxRunAhead, in place of the
  // one "settings.json" keeps (which it leaves as it is); anything else is
  // 0. Absent: the stored one. Each tick then shows the picture the machine
  // would show that many frames later if the controls stayed as they are,
  // while everything else sees only the real frames (see RunAhead).
  std::optional<int> RunAhead{};
  // Where F12 saves screenshots and F9 recordings; empty: "Raidline" in the
  // user's pictures and videos folders (platform::PicturesFolder, VideosFolder).
  std::string PicturesDir{};
  std::string VideosDir{};
  // Record the whole run as an MP4 video into this file, from the first
  // tick to Close, waiting for the encoder rather than dropping a tick;
  // empty: only F9 records. F9's recordings go to VideosDir beside it under
  // their own names, and never touch this file.
  std::string VideoPath{};
  // F9's recordings wait for their encoder too, rather than end when it
  // falls two seconds behind: for a run faster than real time that nobody
  // plays (raidline-headless).
  bool VideoWaits = false;
  // The sound plays on a real sound card, beside a game paced by the
  // display or the clock: it is resampled (by at most 1.5 % for the game's
  // rate and 0.5 % more to steer) so that the queue to the player holds
  // half the latency's worth. Off, the player gets the board's sound
  // exactly as made (raidline-headless: files and replays stay the same
  // byte for byte).
  bool SteerSound = false;
};

// The live sound's steering, for the pacing overlay.
struct SoundPacingStatus {
  double FillPct;        // the queue's fill over its target (half the latency)
  double RateAdjustPct;  // the resampling ratio's departure from 1; 0 unsteered
};

// What the Debugger command (Pause by default) reaches: the debugger window, in a build that has one.
class DebuggerOpener {
 public:
  virtual void DebuggerKey() = 0;

 protected:
  ~DebuggerOpener() = default;
};

// The platform services the cabinet runs on; they outlive it.
struct Devices {
  platform::Input& Input;
  platform::Window& Window;
  platform::Audio& Audio;
  platform::Pacing& Pacing;
};

// What a test or a tool may look at of a running cabinet: a copy of its
// state after the last Update and Draw.
struct CabinetView {
  Orientation View = Orientation::kLandscape;
  bool Plus = true;        // "RAIDLINE+": statistics panels shown
  int64_t Ticks = 0;       // ticks run
  std::string_view Toast;  // the last toast's text; valid until the next Update
  int ToastTicks = 0;      // ticks the toast is still shown
  bool DipOpen = false;
  bool OptionsOpen = false;  // F1: the options screen
  int DipFocus = -1;
  bool DipButtonHover = false;  // the mouse is over the DIP-switch button
  int CoinTicks = 0;            // ticks left of the coin pulse
  int IdleTicks = 0;            // ticks since the mouse last moved or clicked
  // The last Draw's scale (0 before the first) and the picture's offset:
  // each picture pixel covers ScaleX by ScaleY surface pixels. Scale is
  // their common value when they are equal (integer and fit scaling), the
  // smaller one when stretching makes them differ.
  double Scale = 0;
  double ScaleX = 0, ScaleY = 0;
  double OffsetX = 0, OffsetY = 0;
  bool SoundOpen = false;  // the audio player is there (until Close)
  bool Paused = false;     // F10: the machine stands still
  int Slot = 0;            // the save state slot F2 and F4 use
  int RewindStates = 0;    // states the rewind buffer holds
  int RunAhead = 0;        // frames the picture runs ahead of the machine
  bool Recording = false;  // F9's or the whole run's video recording runs
  // Screenshots and video recordings that were not written, or were cut
  // short (the disk filled, the encoder fell behind), since Create.
  int CaptureFailures = 0;

  // The choices of sound and picture (see Cabinet::SetVolume and the rest).
  int Volume = kMaxVolume;
  int AudioLatencyMs = kAudioBufferMs;
  cabinet::Scaling Scaling = cabinet::Scaling::kInteger;
  cabinet::Scanlines Scanlines = cabinet::Scanlines::kOff;
  // The pacing asked of the loop (see Cabinet::SetSync), and F5's overlay shown.
  pacing::SyncMode Sync = pacing::SyncMode::kAuto;
  std::optional<int> FrameDelayMs{};
  bool PacingOverlay = false;
};

// The program around the running machine. It keeps one session::Session
// (the board, the statistics, save states, rewind, input recordings and
// run-ahead) and turns everything else into calls on it: each tick it reads
// the keys, pads and bound devices, drives the DIP and options screens over
// the picture, plans the tick (pause, frame advance, fast-forward, rewind),
// hands the session the board's input bytes, sends the tick's sound to the
// player and into any video recording, counts the toasts down and saves the
// statistics now and then; it composes and scales the chosen presentation
// with its toast and scanlines, takes screenshots and video recordings, and
// keeps the settings file. The session, the DIP screen and the options
// screen reach it through their host interfaces and point into it, so a
// Cabinet stays where Create built it.
class Cabinet final : public platform::Game,
                      private dipui::ScreenHost,
                      private CabinetChoices,
                      private session::Host,
                      private session::Painter {
 public:
  // Builds the cabinet: loads the ROM set, builds the board, applies the
  // settings and the choice of presentation, and starts the sound. The error
  // message is meant for the user: a ROM problem (see RomProblem) or the
  // audio output's own.
  static std::expected<std::unique_ptr<Cabinet>, common::Error> Create(CabinetOptions options, Devices devices);

  Cabinet(const Cabinet&) = delete;
  Cabinet& operator=(const Cabinet&) = delete;
  ~Cabinet() override;

  // One tick: input, one board frame, its sound, the statistics. kTerminate
  // on a quit request (Escape, or Select and Start held on a pad).
  platform::UpdateResult Update() override;
  // Composes the current presentation and scales it into target, centred,
  // as the chosen Scaling says (by a whole factor when it fits, by default),
  // with the chosen scanlines shaded over it and, while F5 shows it, the
  // pacing overlay on the window's corner.
  void Draw(platform::Surface& target) override;
  // The window's size in physical pixels.
  platform::Size Layout(int outsideW, int outsideH) override;
  // Stops the sound, saves the statistics and settings and finishes the
  // input recording, if one is made (a failure goes to the log). Called once,
  // after the loop has ended.
  void Close();

  // Writes a save state of the cabinet as it stands, between two ticks.
  std::expected<void, common::Error> SaveState(const std::string& path);
  // Loads a save state, as F4 does, between two ticks. The file is checked
  // whole first: a refused one (missing, cut short, damaged, foreign, newer,
  // of another ROM set) leaves the machine as it was, and the error says
  // what is wrong, with a files::FileProblem code or the system's.
  std::expected<void, common::Error> LoadState(const std::string& path);
  // Writes the rest of the input recording now, flushes it to the disk and
  // ends it (Close does it otherwise); nothing to do without one.
  std::expected<void, common::Error> SaveRecording();
  // The save state file of a slot: "<identity>-<slot>.state" in the folder
  // "states" of the configuration folder; empty when there is none.
  std::string SlotPath(int slot) const;
  // The ROM set's identity (assets::Identity).
  uint64_t RomSet() const { return session_->RomSet(); }
  // The memory the rewind buffer takes once full; 0 without one.
  size_t RewindBytes() const { return session_->RewindBytes(); }

  // The sound the machine made in the last tick, left and right interleaved,
  // before the volume, any resampling and the queue to the player; empty
  // when the tick ran no frame.
  std::span<const float> MachineSound() const { return soundedTick_ ? session_->Sound() : std::span<const float>{}; }

  // The sound queue: values waiting for the player, and the most it keeps
  // (the player's buffer and 180 ms more, of stereo values).
  size_t QueuedAudio() const { return ring_->Queued(); }
  size_t AudioLimit() const { return ring_->Limit(); }
  // The live sound's share of the pacing, as F5's overlay shows it.
  SoundPacingStatus SoundPacing() const;

  // The choices of sound and picture. Each setter applies at once and saves
  // the settings; a value out of range is held to the nearest end.
  // The volume of the sound the player gets, 0 (silence) to 100 % (the
  // machine's own level); a video recording keeps the machine's level.
  void SetVolume(int percent) override;
  int Volume() const override { return volume_; }
  // The player's buffer, kMinAudioBufferMs to kMaxAudioBufferMs; the queue's
  // limit follows.
  void SetAudioLatency(int ms) override;
  int AudioLatency() const override { return latencyMs_; }
  // How Draw scales the picture onto the window, from the next Draw.
  void SetScaling(cabinet::Scaling scaling) override;
  cabinet::Scaling Scaling() const override { return scaling_; }
  // The scanlines over the picture on the window (never in a picture the
  // program saves, except the screenshot of the window as shown), from the
  // next Draw.
  void SetScanlines(cabinet::Scanlines scanlines) override;
  cabinet::Scanlines Scanlines() const override { return scanlines_; }
  // How the loop paces the game and the frame delay (absent: the pacer's
  // choice, else 0 to kMaxFrameDelayMs), handed to the platform's pacing at
  // once; a delay out of range is held to its ends.
  void SetSync(pacing::SyncMode sync) override;
  pacing::SyncMode Sync() const override { return sync_; }
  void SetFrameDelayMs(std::optional<int> ms) override;
  std::optional<int> FrameDelayMs() const override { return frameDelayMs_; }

  CabinetView Inspect() const;
  const board::Board& Board() const { return session_->Board(); }
  const dipui::Screen& DipScreen() const { return *dip_; }
  const options::Screen& OptionsScreen() const { return *options_; }
  const stats::Tracker& Tracker() const { return session_->Tracker(); }
  // A surface position mapped into the picture of the last Draw, truncated
  // toward zero; (-1, -1) before the first Draw.
  std::array<int, 2> ToPicture(int x, int y) const;

  // The keys and devices bound to the controls and commands.
  const controls::Bindings& Bindings() const override { return bindings_; }
  // Binds them anew from the next tick on, and saves them in the settings.
  void SetBindings(controls::Bindings bindings) override;
  // Watches for the next key or device input to become active, every tick
  // (the options screen's "press a key"); its Latest is this tick's.
  const controls::InputLearner& InputLearner() const { return learner_; }

  // The running machine, for a debugger, which watches it through the
  // session (Session::SetDebugger) and changes it only through its methods.
  session::Session& Session() { return *session_; }
  // What the Debugger command reaches from the next tick on; it outlives
  // the cabinet or is taken back first. nullptr: none, and the command says
  // so in a toast.
  void SetDebuggerOpener(DebuggerOpener* opener) { debuggerOpener_ = opener; }
  // The boxes of the sprites and bullets (board::ObjectBoxes) outlined on
  // the board's picture, in both views, from the next picture drawn of a
  // whole frame on (a machine a debugger holds within a frame keeps the
  // last whole frame's picture as it was drawn).
  void SetObjectBoxes(bool shown);
  bool ObjectBoxesShown() const { return objectBoxes_; }

  // Test hook: the machine itself, for a test to set up what no input of the
  // program reaches (the game's RAM, the switch bytes).
  board::Board& BoardForTest() {
    shown_ = nullptr;
    return session_->BoardForTest();
  }

 private:
  Cabinet(Devices devices, const std::string& configDir);

  // Parts of Create, after the session, in this order: the graphics and the
  // sound queue; the stored or chosen presentation; the DIP screen, which
  // notes the switches the machine starts with; the player.
  void BuildPictures(const assets::Roms& roms, int sampleRate);
  void ApplySettings(const Settings& stored, StartView view, std::optional<int> runAhead);
  // The volume and the player's buffer held to their ranges and put to
  // use, without a word to the settings file (SetVolume, SetAudioLatency).
  void UseVolume(int percent);
  void UseAudioLatency(int ms);
  void BuildDipScreen();
  std::expected<void, common::Error> StartSound();

  // Parts of Update.
  void TrackMouse();
  // The board's input bytes for this tick, and what the controls do while
  // the DIP screen is closed: the toggles, opening the screen.
  std::array<uint8_t, 3> UpdateControls(const PadInput& pad);
  // The DIP screen's share of a tick while it is open.
  void UpdateDips(const PadInput& pad);
  // The Debugger command: the opener's, or a toast without one.
  void OpenDebugger();
  // The save state, slot and pause keys (states.cpp).
  void UpdateStateKeys();
  // How many board frames this tick runs (for a recording being played
  // back: whether it plays a tick), or -1 to rewind one state: the pause,
  // frame advance, fast-forward and rewind keys (states.cpp). A tick that
  // loaded a state or reset the machine takes no rewind step.
  int PlanTick(bool controls);
  // The tick's sound, if it ran frames, to the player and any video
  // recording. Behind the DIP screen the board runs with all input bytes
  // high and the coin pulse waits.
  void HandSound();
  // The program's share of the end of every tick: the toast's time, the
  // session's end of the tick, the periodic statistics save.
  void EndTick();
  // The last step of a tick: the recording being made, if any, takes its
  // end; a failure to write it is logged and told.
  void EndRecordedTick();
  // With run-ahead on and the DIP and options screens closed, the board's
  // picture of the frames the session runs ahead (run_ahead.cpp).
  void RunAhead();
  // F8: run-ahead 0, 1, 2 and round again, with its toast; kept in the
  // settings.
  void CycleRunAhead();

  // F2 and F4 on the current slot, with their toasts.
  void SaveSlot();
  void LoadSlot();
  // Opens the DIP screen with the given focus (-1 for none). The cursor's
  // present position counts as seen, so only a later movement moves the focus.
  void OpenDips(int focus);
  void TestDipButton();
  void ToggleView();
  void TogglePlus();
  // The options screen (options.cpp): F1 or a pad's home button opens it
  // while the DIP screen is closed; while it is open it takes the input as
  // the DIP screen does, and a binding cell waiting for its input takes the
  // next key or device input the learner sees (Escape, F1 or home cancels,
  // Delete clears).
  void OpenOptions(const PadInput& pad);
  void UpdateOptions(const PadInput& pad);
  // The input learned this tick into the cell the screen waits for.
  void BindLearned(options::Cell cell);
  // The board's input bytes In0, In1, In2 for this tick; starts the coin
  // pulse, which the session's frames run.
  std::array<uint8_t, 3> InputBytes(const PadInput& pad);
  // The cursor, truncated to whole pixels.
  std::array<int, 2> Cursor() const;

  // The picture of the chosen presentation, composed for this frame; and
  // with the toast on it, as Draw shows it, composed once for a tick
  // however often the recording and Draw ask for it (shown_).
  video::Image& Compose();
  video::Image& ComposeShown();
  // The board's picture as the machine stands: the game upright and, in the
  // landscape view, its tile layer for the HUD strips.
  void RenderBoard(const board::Board& board);
  // The scale and offset of a picture of w by h pixels on a surface of
  // width by height, by the chosen scaling; then the scanlines over it.
  void PlacePicture(int w, int h, double width, double height);
  void PlaceScanlines(int w, int h, int width, int height);

  // Screenshots and video recordings (capture.cpp): the folders; F12, F9;
  // the sound of the tick, as the player gets it, for a recording; each
  // tick's picture and sound into the recording (one frame per tick,
  // however often Draw runs); the screenshot Draw takes of what it composed,
  // and the mark on the window while a recording runs.
  void BeginCapture(const CabinetOptions& options);
  void UpdateCaptureKeys();
  void NoteTickSound(std::span<const float> samples);
  void CaptureTick();
  void CaptureDraw(const video::Image& picture, platform::Surface& target);
  // The red mark on the window (never in the picture) while a recording
  // runs: in the window's top right corner where the picture leaves it
  // free, else over a band of the picture that holds no text, at its right
  // end, as large as the band lets it be.
  void DrawRecordingMark(const video::Image& picture, platform::Surface& target);
  void SaveScreenshot(const video::Image& picture);
  // F9: a new recording into the videos folder.
  void StartKeyVideo();
  // A recording into path of the tick's picture onwards; none when it cannot
  // start (the toast and the log say why).
  std::unique_ptr<capture::VideoRecorder> StartVideo(const std::string& path, bool wait);
  // Ends video, if it runs, and says how it ended.
  void StopVideo(std::unique_ptr<capture::VideoRecorder>& video);
  // A screenshot or a recording that failed or was cut short: logged with
  // why, said in a toast and counted (CabinetView::CaptureFailures).
  void CaptureFailed(std::string_view logged, std::string_view toast);
  // F5's overlay on the window, over everything Draw drew, when shown.
  void DrawPacingOverlay(platform::Surface& target);

  // The DIP screen's host: its switches are the board's two switch bytes, its
  // RESET restarts the board, each change is saved at once, and its messages
  // are toasts.
  uint8_t ReadBank(int bank) override;
  void WriteBank(int bank, uint8_t value) override;
  void ResetMachine() override;
  void SwitchesChanged() override;
  // A toast, through the session, which keeps it in the recording being made.
  void Say(std::string_view text) override;
  // The session's host: a toast said shows at the bottom of the picture for
  // the next kToastTicks ticks; a machine replaced gives the DIP screen its
  // switches as the ones the machine started with.
  void Show(std::string_view text) override;
  void Replaced() override;
  // Run-ahead's painter: the board's picture of the hidden frames.
  void Paint(const board::Board& board) override;
  // Writes the choices that survive the run to "settings.json": the view,
  // RAIDLINE+, both switch banks (the user's, not a recording's being played
  // back), the stored run-ahead, the bindings, the volume, the player's
  // buffer, the scaling, the scanlines, the sync mode and the frame delay.
  void SaveSettings();
  // Hands the sync mode and the frame delay to the platform's pacing.
  void ConfigurePacing();
  // Writes "stats.json" when the statistics changed since the last save.
  void SaveStats();

  platform::Input* input_;
  platform::Window* window_;
  platform::Pacing* pacing_;  // the loop's: what the game's rate is, set and shown

  std::unique_ptr<session::Session> session_;
  std::unique_ptr<picture::GamePicture> picture_;                    // the game's picture in either view
  video::Image dipPicture_{video::kLandscapeW, video::kLandscapeH};  // the DIP screen
  // The picture ComposeShown made since the machine, the screens or the
  // toast last changed; nullptr until it makes one again.
  video::Image* shown_ = nullptr;
  std::unique_ptr<platform::Texture> texture_;  // what the chosen picture is uploaded to

  Orientation view_ = Orientation::kLandscape;
  bool plus_ = true;
  PadTracker padTracker_;
  controls::Bindings bindings_;
  controls::ActionReader actions_;
  controls::InputLearner learner_;
  std::string toast_;
  int toastTicks_ = 0;

  std::optional<dipui::Screen> dip_;  // made by Create once the board is there
  OptionsHost optionsHost_{*this, *input_};
  std::optional<options::Screen> options_;  // made with the DIP screen
  bool dipButtonHover_ = false;
  OverlayNavigator navigator_{*input_, actions_};  // the input on the DIP and the options screen

  double scaleX_ = 0, scaleY_ = 0;    // of the last Draw; 0 before the first
  double offsetX_ = 0, offsetY_ = 0;  // of the picture in the last Draw
  int mouseX_ = 0, mouseY_ = 0;       // cursor position of the previous tick
  int idleTicks_ = 0;

  cabinet::Scaling scaling_ = cabinet::Scaling::kInteger;
  cabinet::Scanlines scanlines_ = cabinet::Scanlines::kOff;
  // The last Draw's scanlines and their opacity; the storage is reserved
  // once for the tallest picture.
  std::vector<platform::SurfaceRect> scanRects_;
  uint8_t scanAlpha_ = 0;

  pacing::SyncMode sync_ = pacing::SyncMode::kAuto;
  std::optional<int> frameDelayMs_;
  bool pacingShown_ = false;  // F5's overlay
  DebuggerOpener* debuggerOpener_ = nullptr;
  bool objectBoxes_ = false;  // the sprites' and bullets' boxes drawn on the board's picture
  PacingOverlay pacingOverlay_;

  SettingsFile settingsFile_;
  std::string statsPath_;

  std::array<uint8_t, 2> userBanks_{};  // the switch banks as the settings gave them
  std::string statesDir_;               // where the slots' files go; empty: nowhere
  int slot_ = 0;
  bool paused_ = false;
  int storedAheadFrames_ = 0;  // run-ahead as "settings.json" keeps it
  bool soundedTick_ = false;   // the last tick ran frames: the session's Sound is its sound
  bool aheadPicture_ = false;  // the board's picture holds the hidden frames' one

  enum class Screenshot { kNone, kComposed, kDisplayed };
  Screenshot screenshot_ = Screenshot::kNone;  // asked for this tick
  bool videoKey_ = false;                      // F9 this tick
  std::string picturesDir_, videosDir_;
  bool videoWaits_ = false;                           // F9's recordings wait for their encoder
  std::unique_ptr<capture::VideoRecorder> video_;     // F9's recording, while it runs
  std::string runVideoPath_;                          // the whole run's recording; empty: none
  bool runVideoStarted_ = false;                      // it has begun (and may have ended)
  std::unique_ptr<capture::VideoRecorder> runVideo_;  // it, while it runs
  int captureFailures_ = 0;                           // see CabinetView::CaptureFailures
  std::vector<int16_t> tickSound_;                    // the tick's sound for it; reused
  int sampleRate_ = kOutputRate;

  int volume_ = kMaxVolume;
  int latencyMs_ = kAudioBufferMs;
  std::unique_ptr<AudioRing> ring_;
  std::unique_ptr<LiveSound> liveSound_;  // steers the sound; none: the board's as made
  std::unique_ptr<platform::AudioContext> audioContext_;
  std::unique_ptr<platform::AudioPlayer> player_;
};

}  // namespace cabinet
