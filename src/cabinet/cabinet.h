#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/roms.h"
#include "board/board.h"
#include "board/gfx.h"
#include "board/render.h"
#include "cabinet/pad.h"
#include "cabinet/ring.h"
#include "dipui/screen.h"
#include "platform/audio.h"
#include "platform/error.h"
#include "platform/game.h"
#include "platform/input.h"
#include "platform/window.h"
#include "stats/tracker.h"
#include "video/image.h"
#include "video/landscape.h"
#include "video/rect.h"

namespace cabinet {

// Host time, in ticks of 1/60 s.
inline constexpr int kToastTicks = 120;       // how long a toast stays
inline constexpr int kStatsSavePeriod = 600;  // ticks between statistics saves
inline constexpr int kIdleTicks = 120;        // a still mouse hides the cursor after this
inline constexpr int kCoinTicks = 4;          // how long the coin line is held low

inline constexpr int kOutputRate = 48000;  // sample frames per second asked of the sound output
inline constexpr int kAudioBufferMs = 70;  // the player's own buffer

// The DIP-switch button on the landscape picture.
inline constexpr video::Rect kDipButton{3, 197, 73, 16};

// The platform services the cabinet runs on; they outlive it.
struct Devices {
  platform::Input& input;
  platform::Window& window;
  platform::Audio& audio;
};

// The cabinet around the board: it owns the machine, its pictures, the DIP
// screen, the statistics and the sound queue, turns the host's input into the
// board's input bytes once per tick, and shows the chosen presentation.
// The board, the tracker and the DIP screen point into it, so a Cabinet stays
// where New built it. It is the DIP screen's host: the screen's switches are
// the board's two switch bytes.
struct Cabinet : platform::Game, dipui::ScreenHost {
  std::unique_ptr<board::Board> b;
  std::unique_ptr<board::Gfx> gfx;
  video::Image raw{board::kScreenWidth, board::kScreenHeight};  // the board's picture, sideways
  video::Image up{board::kScreenHeight, board::kScreenWidth};   // the game picture upright
  video::Image hud{board::kScreenHeight, board::kScreenWidth};  // the tile layer alone, upright
  video::Image dipImg{video::kLandscapeW, video::kLandscapeH};  // the DIP screen
  video::Image land{video::kLandscapeW, video::kLandscapeH};    // the landscape composition
  std::unique_ptr<platform::Texture> screen;                    // what the chosen picture is uploaded to
  int coin = 0;                                                 // ticks left of the coin pulse
  int view = 0;                                                 // 0 landscape, 1 portrait
  bool plus = true;                                             // "RAIDLINE+": statistics panels shown
  padTracker pad;
  std::unique_ptr<cabinet::ring> ring;
  std::unique_ptr<stats::Tracker> tr;
  int64_t frames = 0;  // ticks run
  std::string toast;
  int toastT = 0;                    // ticks the toast is still shown
  std::optional<dipui::Screen> dip;  // made by New once the board is there
  bool hoverBtn = false;             // the mouse is over the DIP-switch button
  std::array<bool, 5> prevNav{};     // last pad left, right, up, down and A the DIP screen saw
  int dipMX = 0, dipMY = 0;          // last cursor position the DIP screen saw, or where it opened
  double k = 0;                      // scale of the last Draw; 0 before the first
  double ox = 0, oy = 0;             // offset of the picture in the last Draw
  int mouseX = 0, mouseY = 0;        // cursor position of the previous tick
  int idle = 0;                      // ticks since the mouse last moved or clicked
  std::unique_ptr<platform::AudioContext> audioCtx;
  std::unique_ptr<platform::AudioPlayer> player;

  platform::Input* in = nullptr;
  platform::Window* win = nullptr;
  std::vector<float> samples;  // one frame's sound on its way to the ring; reused

  Cabinet() = default;
  Cabinet(const Cabinet&) = delete;
  Cabinet& operator=(const Cabinet&) = delete;
  ~Cabinet() override;

  // One tick: input, one board frame, its sound, the statistics. Terminate on
  // a quit request (Escape, or Select and Start held on a pad).
  platform::UpdateResult Update() override;
  // Composes the current presentation and scales it into target by a whole
  // factor when it fits, centred.
  void Draw(platform::Screen& target) override;
  // The window's size in physical pixels.
  platform::Size Layout(int outsideW, int outsideH) override;
  // Stops the sound and saves the statistics and settings. Called once, after
  // the loop has ended.
  void Close();

  // Shows text at the bottom of the picture for the next 120 ticks.
  void Say(std::string_view text) override;

  // The DIP screen's host: bank 0 is DSW1, bank 1 DSW2.
  uint8_t ReadBank(int bank) override;
  void WriteBank(int bank, uint8_t value) override;
  void ResetMachine() override;
  void SwitchesChanged() override;
  // Writes the view, the mode and both switch banks to "settings.json".
  void saveSettings();
  // Writes "stats.json" when the statistics changed since the last save.
  void saveStats();

  // The DIP screen's share of a tick while it is open.
  void updateDips(const padInput& p);

  // A surface position mapped into the picture of the last Draw, truncated
  // toward zero; (-1, -1) before the first Draw.
  std::array<int, 2> toPicture(int cx, int cy) const;
  // The cursor, truncated to whole pixels.
  std::array<int, 2> cursor() const;

  // Parts of Update.
  void trackMouse();
  // Opens the DIP screen with the given focus (-1 for none). The cursor's
  // present position counts as seen, so only a later movement moves the focus.
  void openDips(int focus);
  void testDipButton();
  void toggleView();
  void togglePlus();
  // The board's input bytes In0, In1, In2 for this tick; runs the coin pulse.
  std::array<uint8_t, 3> inputBytes(const padInput& p);
};

// Builds the cabinet: loads the ROM set from all of zipPaths together or,
// when zipPaths is empty, from the first complete copy the search finds
// (LoadFound), builds the board, applies the settings and the command-line
// choice of presentation (classic wins over plus), and starts the sound. The
// error text is meant for the user: a ROM problem or the audio output's own.
std::expected<std::unique_ptr<Cabinet>, platform::Error> New(std::vector<std::string> zipPaths, bool classic, bool plus,
                                                             Devices dev);

}  // namespace cabinet
