#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board/board.h"
#include "board/gfx.h"
#include "board/probe.h"
#include "cabinet/cabinet.h"
#include "debug/console.h"
#include "debug/engine.h"
#include "video/image.h"

namespace debugui {

// The last commands the main CPU wrote to the sound latch. It listens to the
// board's latch in front of whatever listened before (the statistics), which
// it tells in turn. Allocates nothing when told a command.
class CommandLog final : public board::SoundCommandListener {
 public:
  struct Entry {
    uint64_t Frame = 0;
    uint16_t Pc = 0;  // the main CPU's PC as it wrote, past the bytes it had read
    uint8_t Command = 0;
  };
  static constexpr int kKept = 64;

  CommandLog() = default;
  CommandLog(const CommandLog&) = delete;
  CommandLog& operator=(const CommandLog&) = delete;
  ~CommandLog() override;
  // Listens to the board's latch from now on, until destroyed.
  void Listen(board::Board& board);
  void SoundCommandWritten(uint8_t command) override;
  // The entries kept, the newest first: i from 0 to Count() - 1.
  int Count() const { return count_; }
  const Entry& Newest(int i) const { return entries_[static_cast<size_t>((next_ - 1 - i + kKept) % kKept)]; }

 private:
  board::Board* board_ = nullptr;
  board::SoundCommandListener* then_ = nullptr;
  std::array<Entry, kKept> entries_{};
  int next_ = 0, count_ = 0;
};

// The debugger's panes, one Dear ImGui frame at a time, over the engine, the
// console and the cabinet's machine. Made once the window's renderer is
// there (the tile viewer's textures live on it).
class Panes {
 public:
  Panes(debug::Engine& engine, debug::Console& console, cabinet::Cabinet& cabinet, SDL_Renderer* renderer);
  ~Panes();
  Panes(const Panes&) = delete;
  Panes& operator=(const Panes&) = delete;

  // Every pane, within an ImGui frame.
  void Draw();
  // A line (or lines) into the console pane.
  void Log(std::string_view text);
  // The machine has stopped anew: the disassembly goes to the PC.
  void Stopped() { followPc_ = true; }
  // Runs a console command as if typed, its answer logged.
  void Command(std::string_view line);

 private:
  session::Session& Session() { return cabinet_.Session(); }
  const board::Board& Board() { return cabinet_.Session().Board(); }
  // Registers through the session; a refusal is logged.
  void WriteCpu(board::Side side, const z80::CpuState& state);
  // An address typed into a go-to field; a refused one is logged.
  std::optional<uint16_t> GotoAddress(board::Side side, std::string_view text);

  // panes.cpp
  void Controls();
  void Keys();
  void Registers();
  void RegisterColumn(board::Side side);
  void Disassembly();
  // One instruction's row (and its label's); its length.
  uint8_t DisassemblyRow(uint16_t address, uint16_t pc);
  uint16_t DisassemblyStart(uint16_t pc);
  void Points();
  void PointInput(const char* id, const char* hint, std::span<char> text, std::string_view command);
  template <typename Point>
  bool PointRow(const Point& point, const std::string& what, const std::string& where);
  void Memory();
  void ConsolePane();

  // viewers.cpp
  void Video();
  void Tiles();
  void Objects();
  void Palette();
  void Sound();
  void UploadTiles();

  debug::Engine& engine_;
  debug::Console& console_;
  cabinet::Cabinet& cabinet_;
  SDL_Renderer* renderer_;

  std::string log_;
  bool logScroll_ = false;
  std::array<char, 256> input_{};
  std::array<char, 128> breakInput_{}, watchInput_{};

  bool followPc_ = true;
  uint16_t dasmStart_ = 0;
  std::optional<uint16_t> cursor_;  // the disassembly's selected row
  std::array<char, 32> dasmGoto_{};

  board::Side memorySide_ = board::Side::kMain;
  std::array<char, 32> memoryGoto_{};
  std::optional<uint16_t> memoryScrollTo_;
  std::optional<uint16_t> editing_;  // the byte being edited
  bool editFocus_ = false;           // its field takes the keyboard in the next frame
  std::array<char, 3> editText_{};

  std::unique_ptr<board::Gfx> gfx_;  // decoded from the machine's ROMs
  int paletteGroup_ = 0;             // 0-7, 8: grey levels
  int uploadedGroup_ = -1;
  SDL_Texture* tiles_ = nullptr;    // 128 x 128: the 256 tiles
  SDL_Texture* sprites_ = nullptr;  // 128 x 128: the 64 sprites
  video::Image tileImage_{128, 128}, spriteImage_{128, 128};

  CommandLog commands_;
};

}  // namespace debugui
