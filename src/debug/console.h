#pragma once

// The debugger's console: one command language over the engine, the same in
// raidline-headless --debug and in the window's console pane. A command
// line in, the text it prints out.
//
// Addresses and values are hexadecimal, with or without `$` or `0x`, or a
// name: a register or a symbol wins over a hexadecimal reading (`A`, `BC`,
// `face`), and `$` or `0x` forces a number. They are expressions of the
// condition language, so `HL+10` and `(SP)` read as they do there. Counts
// and lengths are decimal.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/probe.h"
#include "common/error.h"
#include "debug/engine.h"
#include "debug/symbols.h"
#include "session/session.h"

namespace debug {

// What the console runs the machine through.
class ConsoleHost {
 public:
  virtual session::Session& Session() = 0;
  // Lets the machine run until the engine holds it again. A program that
  // runs ticks on its own (the window) returns at once and reports the stop
  // when it comes; false when the machine can run no more (the last tick of
  // a headless run).
  virtual bool Run() = 0;
  virtual std::expected<void, common::Error> SaveState(const std::string& path) = 0;
  virtual std::expected<void, common::Error> LoadState(const std::string& path) = 0;
  // A program whose Run returns at once (the window) saves the state asked
  // for while the machine stands within a frame once that frame has ended,
  // and tells how it went then. Others refuse: their Run has ended the frame.
  virtual std::expected<void, common::Error> SaveAtFrameEnd(const std::string& path);

 protected:
  ~ConsoleHost() = default;
};

class Console {
 public:
  // The engine must be the session's debugger.
  Console(Engine& engine, ConsoleHost& host);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Reads a label file for a CPU, replacing its names.
  std::expected<void, common::Error> LoadSymbols(board::Side side, const std::string& path);
  const Symbols& SymbolsOf(board::Side side) const { return symbols_[Index(side)]; }

  // An address as the commands read it (hexadecimal, a name or an
  // expression), on one CPU's registers, memory and names.
  std::expected<uint16_t, common::Error> Address(board::Side side, std::string_view text) const;

  // Runs one command line and returns what it prints, each line ending in
  // a newline; an error reads "error: ...". Blank lines and lines starting
  // with '#' or ';' print nothing.
  std::string Execute(std::string_view line);

  // The commands, one line each, as `help` prints them.
  static const char* const kHelp;

 private:
  using Args = std::vector<std::string_view>;
  static int Index(board::Side side) { return side == board::Side::kMain ? 0 : 1; }
  const z80::CPU& Cpu() const;

  // An address or value: an expression on a CPU, by default the one in focus.
  std::expected<uint32_t, common::Error> Value(std::string_view text, uint32_t max) const {
    return Value(engine_.Focus(), text, max);
  }
  std::expected<uint32_t, common::Error> Value(board::Side side, std::string_view text, uint32_t max) const;
  std::expected<uint16_t, common::Error> Address(std::string_view text) const { return Address(engine_.Focus(), text); }
  // The byte values of args from first on.
  std::expected<std::vector<uint8_t>, common::Error> Bytes(const Args& args, size_t first) const;

  std::string Registers() const;
  std::string SetRegisters(const Args& args);
  std::string AddBreakpoint(const Args& args, std::string_view condition);
  std::string AddWatchpoint(const Args& args, std::string_view condition);
  std::string DeletePoints(const Args& args, bool breakpoints);
  std::string ListPoints() const;
  std::string Go(const Args& args);
  std::string RunUntilHeld();
  std::string Disassembly(const Args& args) const;
  std::string Dump(const Args& args) const;
  std::string Poke(const Args& args);
  std::string Fill(const Args& args);
  std::string Find(const Args& args) const;
  std::string Trace(const Args& args);
  std::string Sym(const Args& args);
  std::string State(const Args& args);
  std::string Focus(const Args& args);
  std::string Run(std::string_view command, const Args& args, std::optional<std::string_view> condition);

  Engine& engine_;
  ConsoleHost& host_;
  std::array<Symbols, 2> symbols_;
};

}  // namespace debug
