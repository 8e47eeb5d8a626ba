#pragma once

// The debugger's engine: breakpoints, watchpoints, stepping and the trace log
// of the board's two CPUs, watching a checked frame (Board::RunFrameChecked)
// as its probe.
//
// The program runs the board the fast way (Board::RunFrame) while Checks() is
// false and the board is between frames; otherwise RunFrameChecked(engine),
// again and again until the frame ends or the engine is Holding() (the
// session does so as the engine's session::Debugger; RunChecked does it on a
// bare board). Once holding, the machine stays stopped until Continue() or a
// step asks for more.
//
// Where the machine stops:
// - A breakpoint stops before the instruction at its address, which has not
//   run. Resuming does not stop again at once: the first look of either CPU
//   after a stop skips the breakpoints (and the address of RunTo) at the PC
//   it stood on.
// - A watchpoint stops after the instruction that made the access has
//   completed; the stop names that instruction's address ("by") and the PC the
//   CPU has come to ("at"). Its condition is evaluated then, on the registers
//   and memory the instruction left. Memory reads include opcode and operand
//   fetches and stack pops: every byte the CPU reads from the range. Port
//   ranges are matched against the low byte of the 16-bit port address (the
//   byte of OUT (n),A and the C of OUT (C),r; the high byte carries A or B).
// - A step stops after the instruction that completes it; run to an address
//   stops before it; a frame or a line stops at its end, between both CPUs'
//   lines.
//
// Watching memory and ports: while the engine has enabled watchpoints on a
// CPU, a watching bus stands between that CPU and the board's bus and its
// memory map is taken away, so that every access goes through the bus; once
// they are gone (or at Detach), the board's bus and map are back.
//
// Allocates nothing in Before, After and LineEnd unless it stops (the stop's
// text) or traces (the trace line).

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/probe.h"
#include "common/error.h"
#include "debug/disassembler.h"
#include "debug/expression.h"
#include "session/session.h"
#include "z80/cpu.h"

namespace debug {

class Symbols;

enum class WatchKind : uint8_t { kRead, kWrite, kIn, kOut };

struct Breakpoint {
  int Id = 0;
  board::Side Side = board::Side::kMain;
  uint16_t Address = 0;
  std::optional<Expression> Condition{};
  bool Enabled = true;
  uint64_t Hits = 0;       // times reached with the condition true
  uint64_t StopAfter = 1;  // stops from this hit on
};

struct Watchpoint {
  int Id = 0;
  board::Side Side = board::Side::kMain;
  WatchKind Kind = WatchKind::kWrite;
  uint16_t First = 0, Last = 0;  // addresses, or low bytes of ports, inclusive
  std::optional<Expression> Condition{};
  bool Enabled = true;
  uint64_t Hits = 0;  // accesses with the condition true
};

// One access a watchpoint saw. Address is the full 16-bit port for I/O.
struct Access {
  WatchKind Kind = WatchKind::kWrite;
  uint16_t Address = 0;
  uint8_t Value = 0;
  uint16_t By = 0;  // the address of the instruction that made it
};

enum class StopKind : uint8_t {
  kBreakpoint,
  kWatchpoint,
  kStep,
  kStepOver,
  kStepOut,
  kRunTo,
  kFrameEnd,
  kLineEnd,
  kBreak,  // asked for by Break
};

struct Stop {
  StopKind Kind = StopKind::kStep;
  board::Side Side = board::Side::kMain;
  uint16_t Pc = 0;  // that CPU's PC at the stop
  int Id = 0;       // the breakpoint's or watchpoint's
  Access Hit{};     // a watchpoint's access
  int Line = 0;     // the line that ended
  std::string Text{};
};

struct TraceOptions {
  std::string Path{};  // UTF-8; the file is created anew
  std::optional<board::Side> Only{};
  uint16_t First = 0, Last = 0xFFFF;  // the instructions' addresses, inclusive
  uint64_t Limit = 0;                 // lines written before the file closes; 0: no limit
};

class Engine final : public session::Debugger {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The board watched; its memory maps are read for conditions and
  // disassembly. Detach puts its CPUs' buses and maps back.
  void Attach(board::Board& board) override;
  void Detach() override;
  // The board attached; nullptr when none is.
  board::Board* Watched() const { return board_; }
  // The names of one CPU's addresses, for conditions and texts; kept by
  // pointer (nullptr: none).
  void SetSymbols(board::Side side, const Symbols* symbols);

  // Breakpoints and watchpoints. Ids count up from 1 and are never reused
  // while the engine lives. A condition is compiled with the side's symbols;
  // a bad one refuses the whole point.
  std::expected<int, common::Error> AddBreakpoint(board::Side side, uint16_t address, std::string_view condition = {},
                                                  uint64_t stopAfter = 1);
  std::expected<int, common::Error> AddWatchpoint(board::Side side, WatchKind kind, uint16_t first, uint16_t last,
                                                  std::string_view condition = {});
  // False when no point has that id.
  bool Enable(int id, bool enabled);
  bool Delete(int id);
  std::span<const Breakpoint> Breakpoints() const { return breakpoints_; }
  std::span<const Watchpoint> Watchpoints() const { return watchpoints_; }

  // The CPU that steps, runs to an address and whose PC frame and line stops
  // show.
  void SetFocus(board::Side side) { focus_ = side; }
  board::Side Focus() const { return focus_; }

  // Requests honoured by the next checked runs; each ends holding. A new one
  // replaces the last; any stop ends it.
  void StepInto(int count = 1);
  // Over a CALL (taken or not), RST, DJNZ or a repeating block instruction:
  // until the CPU is at the next instruction with SP back where it was,
  // through whatever interrupts come meanwhile. Any other instruction is one
  // step.
  void StepOver();
  // Until a return (RET, RETI, RETN, a conditional return taken) has brought
  // SP above its value now: out of a subroutine or an interrupt's handler.
  void StepOut();
  void RunTo(uint16_t address);
  void RunToFrameEnd();
  // The rest of the frame, stopping at no breakpoint or watchpoint and
  // tracing nothing, then holding at its end: what a state saved while the
  // machine stands within a frame waits for.
  void FinishFrame();
  void RunToLineEnd();
  // Runs until a breakpoint or watchpoint.
  void Continue();
  // Stops the machine where it stands now, between two instructions: between
  // two frames, unless a checked run had it within one. Nothing without a
  // board.
  void Break();
  // Continue when holding, else Break: a debugger's one key for both.
  void GoOrBreak();

  std::expected<void, common::Error> StartTrace(const TraceOptions& options);
  void StopTrace();
  bool Tracing() const { return trace_ != nullptr; }

  // Anything set that needs the checked frame.
  bool Checks() const override;
  // The machine is stopped, until Continue or a step.
  bool Holding() const override { return holding_; }
  // The last stop, kept after resuming, and the stops so far: a program
  // that runs on its own tells a new stop by the count.
  const std::optional<debug::Stop>& LastStop() const { return stop_; }
  uint64_t StopCount() const { return stopCount_; }

  // Installs or removes the watching buses as the watchpoints now need; the
  // watchpoints' changes call it, and so does RunChecked.
  void Prepare();
  // Prepare, then the checked frame until it ends or the engine holds; true
  // when the frame ended.
  bool RunChecked();

  // A CPU of the board attached.
  const z80::CPU& Cpu(board::Side side) const;
  // A byte of a CPU's address space without side effects: plain memory,
  // 0xFF where devices answer.
  uint8_t Peek(board::Side side, uint16_t address) const;
  // The instruction at address in that CPU's memory, named with its symbols.
  Instruction Disassemble(board::Side side, uint16_t address) const;
  // The expression's value on that CPU's registers and memory, as a
  // condition sees them.
  uint32_t Evaluate(board::Side side, const Expression& expression) const;

  bool Before(board::Side side, const z80::CPU& cpu) override;
  bool After(board::Side side, const z80::CPU& cpu) override;
  bool LineEnd(int line) override;

  // Called by the watching buses.
  void Accessed(board::Side side, WatchKind kind, uint16_t address, uint8_t value);

 private:
  class WatchingBus;
  enum class Request : uint8_t { kNone, kStepInto, kStepOver, kStepOut, kRunTo, kFrameEnd, kLineEnd, kFinishFrame };
  static constexpr int kMaxPendingAccesses = 8;

  static int Index(board::Side side) { return side == board::Side::kMain ? 0 : 1; }
  void Request(enum Request request);
  // A point's condition, compiled with the side's symbols; none for no text.
  std::expected<std::optional<Expression>, common::Error> CompileCondition(board::Side side,
                                                                           std::string_view text) const;
  void RebuildBreakpointTable();
  bool BreakpointStops(board::Side side, const z80::CPU& cpu);
  bool WatchpointStops(board::Side side, const z80::CPU& cpu);
  bool RequestDoneAfter(board::Side side, const z80::CPU& cpu);
  void Hold(StopKind kind, board::Side side, int id = 0);
  std::string Located(board::Side side, uint16_t address) const;
  void Trace(board::Side side, const z80::CPU& cpu);
  void Rewire(board::Side side, bool watching);

  board::Board* board_ = nullptr;
  std::array<const Symbols*, 2> symbols_{};
  std::array<z80::MemoryMap, 2> peekMaps_{};

  std::vector<Breakpoint> breakpoints_;
  std::vector<Watchpoint> watchpoints_;
  int nextId_ = 1;
  std::array<std::bitset<65536>, 2> breakAt_{};
  std::array<bool, 2> watching_{};  // the watching bus is in place

  board::Side focus_ = board::Side::kMain;
  enum Request request_ = Request::kNone;
  int stepsLeft_ = 0;
  uint16_t targetPc_ = 0;
  uint16_t startSp_ = 0;
  bool returning_ = false;  // the focus CPU's instruction now running is a return

  bool holding_ = false;
  std::optional<debug::Stop> stop_;
  uint64_t stopCount_ = 0;
  // After a stop before an instruction: that side's next Before skips the
  // breakpoints at skipPc_.
  std::array<bool, 2> skip_{};
  std::array<uint16_t, 2> skipPc_{};

  // The accesses of the instruction running that watchpoints (by index)
  // match, as the watching bus saw them: the first kMaxPendingAccesses
  // (an instruction makes at most six accesses, fetches included).
  std::array<uint16_t, 2> instructionPc_{};
  struct Pending {
    size_t Watch = 0;
    Access Hit{};
  };
  std::array<std::array<Pending, kMaxPendingAccesses>, 2> pending_{};
  std::array<int, 2> pendingCount_{};

  std::FILE* trace_ = nullptr;
  TraceOptions traceOptions_;
  uint64_t traced_ = 0;

  std::array<std::unique_ptr<WatchingBus>, 2> buses_;
};

std::string_view WatchKindName(WatchKind kind);
std::string_view SideName(board::Side side);

}  // namespace debug
