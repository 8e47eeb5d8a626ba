#pragma once

// The machine as a libretro front end runs it: one Session on the set the
// front end names, one board frame per retro_run, the game's own picture in
// the chosen view and the machine's own sound, save states in the program's
// own format, and the statistics of RAIDLINE+ in the front end's save folder.
// It knows nothing of the libretro API's types: api.cpp turns its calls into
// calls on a Core.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/wiring.h"
#include "common/error.h"
#include "files/file_lock.h"
#include "picture/game_picture.h"
#include "session/session.h"
#include "session/state.h"

namespace libretro {

inline constexpr int kSampleRate = 48000;
inline constexpr double kFramesPerSecond = 60.0;
inline constexpr int kStatsSaveFrames = 600;  // frames between statistics saves

// The core's choices, as its options set them. The view, RAIDLINE+ and the
// rotation apply from the next frame; the switch banks at the next reset, as
// on the board, which reads them only as it starts.
struct CoreChoices {
  bool Landscape = true;         // the landscape view, or the portrait view
  bool Plus = true;              // RAIDLINE+: the statistics panels of the landscape view
  bool FrontendRotates = false;  // portrait view: the board's picture sideways, for the front end to turn
  std::array<uint8_t, 2> Banks{};

  friend bool operator==(const CoreChoices&, const CoreChoices&) = default;
};

// What a Core is built from.
struct CoreOptions {
  std::string RomPath;  // the ROM set's zip
  // The front end's save folder; the statistics live in its folder
  // "raidline". Empty: no statistics file, the counts of this run only.
  std::string SaveDir{};
  CoreChoices Choices{};
};

// The picture of a frame: XRGB8888 pixels, row after row.
struct Frame {
  std::span<const uint32_t> Pixels;
  int Width = 0, Height = 0;
};

class Core final : private session::Host {
 public:
  // Loads the set through the program's ROM loader and builds the machine
  // with the choices' switch banks. The error is the loader's message.
  static std::expected<std::unique_ptr<Core>, common::Error> Create(const CoreOptions& options);

  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  ~Core();

  // One board frame with the controls as they are: its picture (Picture)
  // and its sound (Sound), exactly the samples the machine made. A coin
  // starts the coin pulse on the frame it is pressed.
  void RunFrame(const board::ControlLines& controls);
  // The machine restarted, as its reset line does, with the switch banks
  // the choices hold.
  void Reset();

  const CoreChoices& Choices() const { return choices_; }
  void SetChoices(const CoreChoices& choices);
  // The size of the picture the choices make: 224 x 256 portrait (256 x 224
  // with the front end rotating), 384 x 216 landscape.
  std::array<int, 2> PictureSize() const;

  Frame Picture() const;
  // Signed 16-bit samples, left and right interleaved, 799 or 800 frames.
  std::span<const int16_t> Sound() const { return pcm_; }

  // Save states: the program's own state file, of one size for the run.
  size_t StateSize() const { return stateSize_; }
  bool Save(std::span<uint8_t> out);
  // A state of another ROM set, damaged, cut short or newer, or one holding
  // undrained sound (no state Save makes does), is refused and the machine
  // stays as it was. A good one replaces the machine as a rewind step does:
  // the statistics count nothing twice.
  std::expected<void, common::Error> Load(std::span<const uint8_t> file);

  session::Session::Memories Memory() { return session_->Memory(); }
  // The statistics file is this instance's: no other instance (a front
  // end's second one for run-ahead, another front end) writes it meanwhile.
  bool OwnsStats() const { return statsLock_.has_value(); }
  // Saves the statistics when they changed; the front end unloads the game.
  void Close();

 private:
  Core(const assets::Roms& roms, const CoreOptions& options);
  void Show(std::string_view text) override;
  void Replaced() override {}
  void Compose();

  CoreChoices choices_;
  std::string statsPath_;                     // empty: no file
  std::optional<files::FileLock> statsLock_;  // held: this instance saves the statistics
  std::unique_ptr<session::Session> session_;
  std::unique_ptr<picture::GamePicture> picture_;
  std::vector<uint32_t> pixels_;  // the last frame's picture, XRGB8888
  int width_ = 0, height_ = 0;
  std::vector<int16_t> pcm_;  // the last frame's sound
  bool coinHeld_ = false;     // the coin control was active in the last frame
  size_t stateSize_ = 0;
  session::SessionState state_;  // a state's room, reused by Save and Load
  std::vector<uint8_t> stateBytes_;
};

}  // namespace libretro
