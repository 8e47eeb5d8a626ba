/*
 * Decides when an emulated board with two Z80s stops, and describes each stop. Callers record a
 * request (a step, a run to some point, or plain going on), and that releases the hold; RunChecked
 * then runs the board with the engine as its observer. Before judges an instruction ahead of
 * running, Accessed notes the bus traffic that watchpoints want, After judges the finished
 * instruction, and LineEnd handles line and frame requests. All of them stop through Hold, which
 * cancels the request and writes a fresh stop record. Breakpoints, watchpoints and the trace log
 * stay in place from one stop to the next.
 */
#include "debug/engine.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "debug/disassembler.h"
#include "debug/format.h"
#include "debug/registers.h"
#include "debug/symbols.h"
#include "files/small_file.h"

namespace debug {

namespace {

// A byte of memory through the engine's side-effect-free maps: what they
// leave unmapped (devices) reads 0xFF.
uint8_t PeekMap(const z80::MemoryMap& pages, uint16_t address) {
  // The high bits choose the page and the low byte the place in it: 1234 is byte 34 of page 12.
  // The null test must come before the indexing.
  const uint8_t* page = pages.Read[address >> z80::MemoryMap::kPageBits];
  return page != nullptr ? page[address & 0xFF] : 0xFF;
}

// One CPU as conditions read it: its registers, and its memory through the
// engine's maps.
class CpuMachine final : public Machine {
 public:
  // Keeps references only, so it must not outlive the CPU or the maps; the callers build one for
  // each evaluation.
  CpuMachine(const z80::CPU& cpu, const z80::MemoryMap& pages) : cpu_(cpu), pages_(pages) {}
  uint32_t Get(Register reg) const override { return ReadRegister(cpu_, reg); }
  uint8_t Peek(uint16_t address) const override { return PeekMap(pages_, address); }

 private:
  const z80::CPU& cpu_;
  const z80::MemoryMap& pages_;
};

// The same maps as the disassembler reads them. An unmapped address reads FF and so decodes as a
// restart to 0038.
class MapReader final : public MemoryReader {
 public:
  explicit MapReader(const z80::MemoryMap& pages) : pages_(pages) {}
  uint8_t Peek(uint16_t address) const override { return PeekMap(pages_, address); }

 private:
  const z80::MemoryMap& pages_;
};

// Ports are compared and printed by their low byte, memory addresses by all 16 bits.
bool IsPort(WatchKind kind) { return kind == WatchKind::kIn || kind == WatchKind::kOut; }

// The flows expected to come back to the instruction after them. Jumps and returns are left out,
// since waiting for the next address could last forever. A conditional call that is not taken
// arrives there at once.
bool StepsOver(Flow flow) {
  return flow == Flow::kCall || flow == Flow::kConditionalCall || flow == Flow::kRestart || flow == Flow::kLoop;
}

}  // namespace

std::string_view WatchKindName(WatchKind kind) {
  switch (kind) {
    case WatchKind::kRead:
      return "read";
    case WatchKind::kWrite:
      return "write";
    case WatchKind::kIn:
      return "in";
    case WatchKind::kOut:
      return "out";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// The views must stay views of string literals: callers pass data() to %s, which needs the
// terminating zero.
std::string_view SideName(board::Side side) { return side == board::Side::kMain ? "main" : "sound"; }

// Forwards every access to the board's bus and tells the engine about it.
class Engine::WatchingBus final : public z80::Bus {
 public:
  WatchingBus(Engine& engine, board::Side side, z80::Bus& inner) : engine_(engine), side_(side), inner_(inner) {}
  uint8_t Read(uint16_t addr) override {
    // The access is forwarded exactly once, so a device with side effects sees what it would see
    // without the watch.
    const uint8_t value = inner_.Read(addr);
    engine_.Accessed(side_, WatchKind::kRead, addr, value);
    return value;
  }
  void Write(uint16_t addr, uint8_t value) override {
    inner_.Write(addr, value);
    engine_.Accessed(side_, WatchKind::kWrite, addr, value);
  }
  uint8_t In(uint16_t port) override {
    const uint8_t value = inner_.In(port);
    // The whole 16-bit port goes to the board and into the record; Accessed cuts it down for
    // matching.
    engine_.Accessed(side_, WatchKind::kIn, port, value);
    return value;
  }
  void Out(uint16_t port, uint8_t value) override {
    inner_.Out(port, value);
    engine_.Accessed(side_, WatchKind::kOut, port, value);
  }

 private:
  Engine& engine_;
  board::Side side_;
  z80::Bus& inner_;
};

Engine::Engine() = default;

// Detaching gives the CPUs their own buses back before the watching ones are destroyed. A board
// still attached must therefore still exist here.
Engine::~Engine() {
  Detach();
  StopTrace();
}

// Points outlive a change of board: the closing Prepare puts the new board's CPUs on the watching
// buses if enabled watchpoints already exist.
void Engine::Attach(board::Board& board) {
  Detach();
  board_ = &board;
  board.MainMap.MapMemory(peekMaps_[0]);
  board.SoundMap.MapMemory(peekMaps_[1]);
  buses_[0] = std::make_unique<WatchingBus>(*this, board::Side::kMain, board.MainMap);
  buses_[1] = std::make_unique<WatchingBus>(*this, board::Side::kSound, board.SoundMap);
  Prepare();
}

void Engine::Detach() {
  if (board_ == nullptr) return;
  // Rewire does nothing without a board, so both calls must come before board_ is cleared.
  Rewire(board::Side::kMain, false);
  Rewire(board::Side::kSound, false);
  peekMaps_[0].Clear();
  peekMaps_[1].Clear();
  board_ = nullptr;
}

// Only the pointer is kept, so the symbols must live as long as they are set. Null means no names.
void Engine::SetSymbols(board::Side side, const Symbols* symbols) { symbols_[Index(side)] = symbols; }

// Needs an attached board, and so does everything that goes through here, Hold and the step
// requests included.
const z80::CPU& Engine::Cpu(board::Side side) const {
  return side == board::Side::kMain ? board_->MainCpu : board_->Sound.Cpu;
}

uint8_t Engine::Peek(board::Side side, uint16_t address) const { return PeekMap(peekMaps_[Index(side)], address); }

uint32_t Engine::Evaluate(board::Side side, const Expression& expression) const {
  return expression.Evaluate(CpuMachine(Cpu(side), peekMaps_[Index(side)]));
}

Instruction Engine::Disassemble(board::Side side, uint16_t address) const {
  return debug::Disassemble(MapReader(peekMaps_[Index(side)]), address, symbols_[Index(side)]);
}

// --- Breakpoints and watchpoints.

std::expected<std::optional<Expression>, common::Error> Engine::CompileCondition(board::Side side,
                                                                                 std::string_view text) const {
  // No text is a success without a condition, which is different from a text that fails to
  // compile.
  if (text.empty()) return std::nullopt;
  auto compiled = Expression::Compile(text, symbols_[Index(side)]);
  if (!compiled) return std::unexpected(std::move(compiled.error()));
  return std::move(*compiled);
}

std::expected<int, common::Error> Engine::AddBreakpoint(board::Side side, uint16_t address, std::string_view condition,
                                                        uint64_t stopAfter) {
  // Compiled before anything changes, so a bad condition adds no point and uses up no id.
  auto compiled = CompileCondition(side, condition);
  if (!compiled) return std::unexpected(std::move(compiled.error()));
  // Breakpoints and watchpoints draw on one id sequence, so Enable and Delete need no kind. A
  // StopAfter of 0 counts as 1.
  breakpoints_.push_back({.Id = nextId_++,
                          .Side = side,
                          .Address = address,
                          .Condition = std::move(*compiled),
                          .StopAfter = std::max<uint64_t>(stopAfter, 1)});
  RebuildBreakpointTable();
  return breakpoints_.back().Id;
}

std::expected<int, common::Error> Engine::AddWatchpoint(board::Side side, WatchKind kind, uint16_t first, uint16_t last,
                                                        std::string_view condition) {
  // A reversed range is put in order first, so the port test below needs to look only at the upper
  // end.
  if (first > last) std::swap(first, last);
  if (IsPort(kind) && last > 0xFF) return std::unexpected(common::Error{"a port range is of low bytes, 00 to FF"});
  auto compiled = CompileCondition(side, condition);
  if (!compiled) return std::unexpected(std::move(compiled.error()));
  watchpoints_.push_back(
      {.Id = nextId_++, .Side = side, .Kind = kind, .First = first, .Last = last, .Condition = std::move(*compiled)});
  // Puts the CPU on the watching bus as soon as it has an enabled watchpoint.
  Prepare();
  return watchpoints_.back().Id;
}

// Switching a point off and on keeps its hit count. False means that no point has this id.
bool Engine::Enable(int id, bool enabled) {
  for (Breakpoint& point : breakpoints_) {
    if (point.Id == id) {
      point.Enabled = enabled;
      RebuildBreakpointTable();
      return true;
    }
  }
  for (Watchpoint& point : watchpoints_) {
    if (point.Id == id) {
      point.Enabled = enabled;
      Prepare();
      return true;
    }
  }
  return false;
}

bool Engine::Delete(int id) {
  if (std::erase_if(breakpoints_, [id](const Breakpoint& point) { return point.Id == id; }) > 0) {
    RebuildBreakpointTable();
    return true;
  }
  const bool deleted = std::erase_if(watchpoints_, [id](const Watchpoint& point) { return point.Id == id; }) > 0;
  Prepare();
  return deleted;
}

// Rebuilt whole because breakpoints can share an address: clearing one point's bit could silence
// another that is still enabled.
void Engine::RebuildBreakpointTable() {
  for (auto& table : breakAt_) table.reset();
  for (const Breakpoint& point : breakpoints_) {
    if (point.Enabled) breakAt_[Index(point.Side)].set(point.Address);
  }
}

// --- Requests.

// Going on from a stop: neither CPU stops again before it has left the
// instruction it stands at, whatever stopped it there.
void Engine::Request(enum Request request) {
  // Held at 0066 with a breakpoint there, going on notes 0066, and Before lets that instruction
  // run once. Without this the machine would never leave the address. Both CPUs are noted, since
  // the other one may stand at a breakpoint too.
  if (holding_ && board_ != nullptr) {
    for (board::Side side : {board::Side::kMain, board::Side::kSound}) {
      skip_[Index(side)] = true;
      skipPc_[Index(side)] = Cpu(side).PC;
    }
  }
  request_ = request;
  holding_ = false;
}

void Engine::StepInto(int count) {
  // A count below 1 still makes one step.
  stepsLeft_ = std::max(count, 1);
  Request(Request::kStepInto);
}

// A call, restart or loop runs until it comes back; anything else is a single step.
void Engine::StepOver() {
  const z80::CPU& cpu = Cpu(focus_);
  const Instruction instruction = debug::Disassemble(MapReader(peekMaps_[Index(focus_)]), cpu.PC);
  if (!StepsOver(instruction.Flow)) {
    StepInto(1);
    return;
  }
  // A three-byte call at 0100 gives 0103. The stack pointer is kept as well, so that a recursive
  // call passing 0103 deeper down does not end the step.
  targetPc_ = uint16_t(cpu.PC + instruction.Length);
  startSp_ = cpu.SP;
  Request(Request::kStepOver);
}

void Engine::StepOut() {
  startSp_ = Cpu(focus_).SP;
  // Cleared so that a return seen during an earlier step out cannot end this one.
  returning_ = false;
  Request(Request::kStepOut);
}

// The stop comes before the instruction at the address runs. Asked for while held at that very
// address, it waits for the next arrival there.
void Engine::RunTo(uint16_t address) {
  targetPc_ = address;
  Request(Request::kRunTo);
}

void Engine::RunToFrameEnd() { Request(Request::kFrameEnd); }

// Unlike RunToFrameEnd, this passes over breakpoints, watchpoints and the trace until the last
// line ends.
void Engine::FinishFrame() { Request(Request::kFinishFrame); }
void Engine::RunToLineEnd() { Request(Request::kLineEnd); }
void Engine::Continue() { Request(Request::kNone); }

void Engine::Break() {
  // Hold reads the CPU's PC, so there must be a board.
  if (board_ != nullptr) Hold(StopKind::kBreak, focus_);
}

void Engine::GoOrBreak() {
  if (holding_) {
    Continue();
  } else {
    Break();
  }
}

// True while something depends on the hooks. The trace counts because Before writes it; disabled
// points do not.
bool Engine::Checks() const {
  if (holding_ || request_ != Request::kNone || trace_ != nullptr) return true;
  const auto enabled = [](const auto& point) { return point.Enabled; };
  return std::ranges::any_of(breakpoints_, enabled) || std::ranges::any_of(watchpoints_, enabled);
}

// --- Running.

void Engine::Rewire(board::Side side, bool watching) {
  const int index = Index(side);
  if (board_ == nullptr) return;
  z80::CPU& cpu = side == board::Side::kMain ? board_->MainCpu : board_->Sound.Cpu;
  if (watching) {
    cpu.bus = buses_[index].get();
    // With its direct pages gone, the CPU has to take memory accesses through the bus, where they
    // can be seen.
    cpu.Pages.Clear();
  } else if (watching_[index]) {
    if (side == board::Side::kMain) {
      cpu.bus = &board_->MainMap;
      board_->MainMap.MapMemory(cpu.Pages);
    } else {
      cpu.bus = &board_->SoundMap;
      board_->SoundMap.MapMemory(cpu.Pages);
    }
  }
  watching_[index] = watching;
}

// Decided for each CPU, so a watchpoint on one leaves the other with its direct pages.
void Engine::Prepare() {
  for (board::Side side : {board::Side::kMain, board::Side::kSound}) {
    const bool watching = std::ranges::any_of(
        watchpoints_, [side](const Watchpoint& point) { return point.Enabled && point.Side == side; });
    Rewire(side, watching);
  }
}

// True when a frame was completed, false when the engine holds. If it already holds, nothing runs.
bool Engine::RunChecked() {
  Prepare();
  while (!holding_) {
    if (board_->RunFrameChecked(*this)) return true;
  }
  return false;
}

// True stops the CPU before the instruction at its PC has run.
bool Engine::Before(board::Side side, const z80::CPU& cpu) {
  if (request_ == Request::kFinishFrame) return false;
  const int index = Index(side);
  bool skip = false;
  if (skip_[index]) {
    // The pass is spent on the first instruction either way, and it counts only if the CPU still
    // stands at the noted address.
    skip_[index] = false;
    skip = cpu.PC == skipPc_[index];
  }
  if (!skip) {
    // The table lookup spares most instructions the walk through the breakpoint list.
    if (breakAt_[index][cpu.PC] && BreakpointStops(side, cpu)) return true;
    if (request_ == Request::kRunTo && side == focus_ && cpu.PC == targetPc_) {
      Hold(StopKind::kRunTo, side);
      skip_[index] = true;
      skipPc_[index] = cpu.PC;
      return true;
    }
  }
  if (request_ == Request::kStepOut && side == focus_) {
    // Looked up before the instruction runs, because afterwards the PC has moved on.
    returning_ = IsReturnAt(MapReader(peekMaps_[index]), cpu.PC);
  }
  // Kept so that a watchpoint can name the instruction that made the access once the PC has moved.
  instructionPc_[index] = cpu.PC;
  pendingCount_[index] = 0;
  // Comes after the stop tests, so an instruction held here is logged once, when it really runs.
  if (trace_ != nullptr) Trace(side, cpu);
  return false;
}

bool Engine::BreakpointStops(board::Side side, const z80::CPU& cpu) {
  const CpuMachine machine(cpu, peekMaps_[Index(side)]);
  for (Breakpoint& point : breakpoints_) {
    if (!point.Enabled || point.Side != side || point.Address != cpu.PC) continue;
    if (point.Condition && !point.Condition->Holds(machine)) continue;
    // Only arrivals that meet the condition count. With StopAfter 3 the first two pass, and the
    // third and each later one stop. Points after the one that stops are not counted.
    if (++point.Hits < point.StopAfter) continue;
    Hold(StopKind::kBreakpoint, side, point.Id);
    skip_[Index(side)] = true;
    skipPc_[Index(side)] = cpu.PC;
    return true;
  }
  return false;
}

void Engine::Accessed(board::Side side, WatchKind kind, uint16_t address, uint8_t value) {
  const int index = Index(side);
  // An access to port 3F05 matches a watch on 05.
  const uint16_t matched = IsPort(kind) ? uint16_t(address & 0xFF) : address;
  for (size_t i = 0; i < watchpoints_.size(); i++) {
    const Watchpoint& point = watchpoints_[i];
    if (!point.Enabled || point.Side != side || point.Kind != kind) continue;
    if (matched < point.First || matched > point.Last) continue;
    // The list has a fixed size; what an instruction matches beyond it is dropped, not written
    // past the end.
    if (pendingCount_[index] == kMaxPendingAccesses) return;
    // Watch is an index into watchpoints_, so that list must not change before After has dealt
    // with the entry.
    pending_[index][pendingCount_[index]++] = {
        .Watch = i, .Hit = {.Kind = kind, .Address = address, .Value = value, .By = instructionPc_[index]}};
  }
}

bool Engine::After(board::Side side, const z80::CPU& cpu) {
  if (request_ == Request::kFinishFrame) {
    pendingCount_[Index(side)] = 0;
    return false;
  }
  // Watchpoints come first. If one stops, Hold has already cancelled the step in progress.
  if (pendingCount_[Index(side)] > 0 && WatchpointStops(side, cpu)) return true;
  if (request_ == Request::kNone || side != focus_) return false;
  return RequestDoneAfter(side, cpu);
}

bool Engine::WatchpointStops(board::Side side, const z80::CPU& cpu) {
  const int index = Index(side);
  // Conditions see the registers and memory as the instruction left them, not as they were at the
  // access.
  const CpuMachine machine(cpu, peekMaps_[index]);
  const int count = pendingCount_[index];
  pendingCount_[index] = 0;
  bool stops = false;
  for (int i = 0; i < count; i++) {
    const Pending& pending = pending_[index][i];
    Watchpoint& point = watchpoints_[pending.Watch];
    if (point.Condition && !point.Condition->Holds(machine)) continue;
    point.Hits++;
    // The first match owns the stop; later ones still have their hits counted.
    if (stops) continue;
    stops = true;
    Hold(StopKind::kWatchpoint, side, point.Id);
    // Hold replaces the whole record, so the access and its text must be filled in afterwards.
    stop_->Hit = pending.Hit;
    const Access& hit = pending.Hit;
    // A three-byte store at 0100 reads "main: watch 2 write 8000=3F by 0100 at 0103": first the
    // instruction responsible, then where the CPU now stands.
    stop_->Text = IsPort(hit.Kind) ? Format("%s: watch %d %s %02X=%02X by %s at %s", SideName(side).data(), point.Id,
                                            WatchKindName(hit.Kind).data(), hit.Address & 0xFF, hit.Value,
                                            Located(side, hit.By).c_str(), Located(side, cpu.PC).c_str())
                                   : Format("%s: watch %d %s %04X=%02X by %s at %s", SideName(side).data(), point.Id,
                                            WatchKindName(hit.Kind).data(), hit.Address, hit.Value,
                                            Located(side, hit.By).c_str(), Located(side, cpu.PC).c_str());
  }
  return stops;
}

bool Engine::RequestDoneAfter(board::Side side, const z80::CPU& cpu) {
  switch (request_) {
    case Request::kStepInto:
      if (--stepsLeft_ > 0) return false;
      Hold(StopKind::kStep, side);
      return true;
    case Request::kStepOver:
      // A call made with SP at 47F0 runs at 47EE and is back at 47F0 when it returns. A repeating
      // block instruction gets here when its count runs out.
      if (cpu.PC != targetPc_ || cpu.SP != startSp_) return false;
      Hold(StopKind::kStepOver, side);
      return true;
    case Request::kStepOut:
      // From SP 47F0, a nested call's return only comes back up to 47F0, while the routine's own
      // return reaches 47F2. A conditional return not taken leaves SP alone and does not stop.
      if (!returning_ || cpu.SP <= startSp_) return false;
      Hold(StopKind::kStepOut, side);
      return true;
    default:
      return false;
  }
}

bool Engine::LineEnd(int line) {
  const bool frameEnd = line == board::kLinesPerFrame - 1;
  // Read before Hold, which clears the request. A line request that ends on the last line is still
  // reported as a line end.
  const bool toFrameEnd = request_ == Request::kFrameEnd || request_ == Request::kFinishFrame;
  if (request_ == Request::kLineEnd || (toFrameEnd && frameEnd)) {
    Hold(frameEnd && toFrameEnd ? StopKind::kFrameEnd : StopKind::kLineEnd, focus_);
    stop_->Line = line;
    if (stop_->Kind == StopKind::kLineEnd) {
      stop_->Text =
          Format("line %d ended, %s at %s", line, SideName(focus_).data(), Located(focus_, stop_->Pc).c_str());
    }
    return true;
  }
  return false;
}

// --- Stops and their texts.

std::string Engine::Located(board::Side side, uint16_t address) const {
  const Symbols* symbols = symbols_[Index(side)];
  const std::string_view name = symbols != nullptr ? symbols->NameOf(address) : std::string_view{};
  // A name is a view that need not end in a zero, so its length is passed along. The result looks
  // like "006A (nmi_handler)".
  return name.empty() ? Format("%04X", address) : Format("%04X (%.*s)", address, int(name.size()), name.data());
}

void Engine::Hold(StopKind kind, board::Side side, int id) {
  holding_ = true;
  // Any stop cancels the request in progress, whether or not that request caused it.
  request_ = Request::kNone;
  stopCount_++;
  const uint16_t pc = Cpu(side).PC;
  stop_ = debug::Stop{.Kind = kind, .Side = side, .Pc = pc, .Id = id};
  const char* const cpu = SideName(side).data();
  switch (kind) {
    case StopKind::kBreakpoint:
      stop_->Text = Format("%s: break %d at %s", cpu, id, Located(side, pc).c_str());
      break;
    case StopKind::kWatchpoint:
      break;  // written with its access
    case StopKind::kStep:
      stop_->Text = Format("%s: step to %s", cpu, Located(side, pc).c_str());
      break;
    case StopKind::kStepOver:
      stop_->Text = Format("%s: stepped over to %s", cpu, Located(side, pc).c_str());
      break;
    case StopKind::kStepOut:
      stop_->Text = Format("%s: stepped out to %s", cpu, Located(side, pc).c_str());
      break;
    case StopKind::kRunTo:
      stop_->Text = Format("%s: ran to %s", cpu, Located(side, pc).c_str());
      break;
    case StopKind::kFrameEnd:
      stop_->Text = Format("frame %llu ended, %s at %s", static_cast<unsigned long long>(board_->Frames), cpu,
                           Located(side, pc).c_str());
      break;
    case StopKind::kLineEnd:
      break;  // written with its line
    case StopKind::kBreak:
      stop_->Text = Format("%s: stopped at %s", cpu, Located(side, pc).c_str());
      break;
  }
}

// --- The trace log.

std::expected<void, common::Error> Engine::StartTrace(const TraceOptions& options) {
  // The old log is closed first, so a failed start leaves no trace running.
  StopTrace();
  std::FILE* file = files::OpenFile(options.Path, "w");
  if (file == nullptr) {
    // Saved at once, since formatting the message may change errno.
    const int error = errno;
    return std::unexpected(common::Error{.Message = Format("cannot write the trace to %s", options.Path.c_str()),
                                         .Code = std::error_code(error, std::generic_category())});
  }
  trace_ = file;
  traceOptions_ = options;
  traced_ = 0;
  return {};
}

void Engine::StopTrace() {
  if (trace_ == nullptr) return;
  std::fclose(trace_);
  // Null is what tells the other methods that nothing is being traced, and it makes a second call
  // do nothing.
  trace_ = nullptr;
}

// One line: the CPU, the address, up to four bytes of the instruction, its
// text and the registers before it runs.
//   main  0066  C3 6A 00     jp nmi_handler        AF=0044 BC=... SP=47F0
void Engine::Trace(board::Side side, const z80::CPU& cpu) {
  // Without Only, both CPUs are logged. The address range includes both ends.
  if (traceOptions_.Only && *traceOptions_.Only != side) return;
  if (cpu.PC < traceOptions_.First || cpu.PC > traceOptions_.Last) return;
  const MapReader reader(peekMaps_[Index(side)]);
  const Instruction instruction = debug::Disassemble(reader, cpu.PC, symbols_[Index(side)]);
  std::string bytes;
  for (int i = 0; i < std::min<int>(instruction.Length, 4); i++) {
    bytes += Format("%s%02X", i == 0 ? "" : " ", reader.Peek(uint16_t(cpu.PC + i)));
  }
  // Four bytes take 11 characters and the dots two more, which just fills the 13-character column.
  if (instruction.Length > 4) bytes += "..";
  std::fprintf(trace_, "%-5s %04X  %-13s %-24s AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X\n",
               SideName(side).data(), cpu.PC, bytes.c_str(), instruction.Text.c_str(), cpu.AF(), cpu.BC(), cpu.DE(),
               cpu.HL(), cpu.IX, cpu.IY, cpu.SP);
  // Only lines written count, and a limit of 0 means none. This must stay last, since it may close
  // the file.
  if (traceOptions_.Limit != 0 && ++traced_ >= traceOptions_.Limit) StopTrace();
}

}  // namespace debug
