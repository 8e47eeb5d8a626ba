/*
 * Interprets the debugger's command lines and answers with text. Execute splits a line into words
 * and an optional condition, and Run hands them to the handler for the first word. Handlers check
 * their arguments, reading addresses and values as expressions and counts as plain decimals, and
 * then act on the engine, or on the host's session for writes to registers and memory. Commands
 * that move the machine first tell the engine where to stop and then let the host run. Most work
 * on the CPU in focus, which also selects one of the symbol tables kept here.
 */
#include "debug/console.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "debug/expression.h"
#include "debug/format.h"
#include "debug/registers.h"

namespace debug {

namespace {

// Failures are ordinary output with this prefix, so a handler can return one from any point in its
// parsing.
std::string Error(std::string_view message) { return "error: " + std::string(message) + "\n"; }

// The words of a line; the rest after "if" is one condition (present, if
// empty, when "if" ends the line).
std::pair<std::vector<std::string_view>, std::optional<std::string_view>> Split(std::string_view line) {
  // The words and the condition are views into line, not copies, so they last only as long as the
  // caller's text.
  std::vector<std::string_view> words;
  std::optional<std::string_view> condition;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) at++;
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') end++;
    const std::string_view word = line.substr(at, end - at);
    // The condition is kept as one piece because it may hold spaces: "bp 38 hits 3 if a b" gives
    // the words bp, 38, hits, 3 and the condition "a b". An "if" that opens the line is an
    // ordinary word and ends up as an unknown command.
    if (word == "if" && !words.empty()) {
      std::string_view rest = line.substr(end);
      while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.remove_suffix(1);
      condition = rest;
      break;
    }
    words.push_back(word);
    at = end;
  }
  return {std::move(words), condition};
}

// A decimal count within [1, max].
std::expected<uint64_t, common::Error> Count(std::string_view text, uint64_t max) {
  uint64_t value = 0;
  // from_chars stops at the first character that is not a digit and takes no plus sign, so the
  // test on end refuses "10h" and ec refuses "+5", an empty text and a number too large for 64
  // bits.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (ec != std::errc{} || end != text.data() + text.size() || value == 0 || value > max) {
    return std::unexpected(
        common::Error{"'" + std::string(text) + "' is not a count from 1 to " + std::to_string(max)});
  }
  return value;
}

constexpr int kDefaultDasmLines = 10;
constexpr int kDefaultDumpBytes = 64;
// For dump and find this is the whole 16-bit address space, so they go round it once at most; for
// dasm it limits instructions, not bytes.
constexpr uint64_t kMaxListed = 0x10000;
// find ends at this many matches without saying that there may be more.
constexpr int kMaxFound = 64;

}  // namespace

const char* const Console::kHelp =
    "bp ADDR [hits N] [if COND]   break before the instruction at ADDR (from its Nth hit, when COND holds)\n"
    "wp r|w|in|out ADDR [LENGTH] [if COND]   stop after an instruction reads or writes memory, or a port\n"
    "bpdel ID|all, wpdel ID|all   delete breakpoints, watchpoints\n"
    "bplist                       list breakpoints and watchpoints\n"
    "s [COUNT]                    step into\n"
    "o                            step over a call, restart, djnz or repeating block instruction\n"
    "out                          step out of the subroutine or interrupt handler\n"
    "g [ADDR]                     go, until a breakpoint or watchpoint (or ADDR)\n"
    "frame, line                  run to the end of the frame, of the scanline\n"
    "r [REG=VALUE ...]            show (or set) the registers of the CPU in focus\n"
    "dasm [ADDR] [COUNT]          disassemble (from PC)\n"
    "dump ADDR [LENGTH]           show memory\n"
    "poke ADDR BYTE...            write RAM\n"
    "fill ADDR LENGTH BYTE        fill RAM\n"
    "find ADDR LENGTH BYTE...     search memory for bytes\n"
    "trace FILE [main|sound] [FROM TO] [COUNT], trace off   trace instructions to a file\n"
    "sym [NAME | NAME=ADDR | load FILE]   list, show, define or read symbols\n"
    "cpu [main|sound]             the CPU in focus\n"
    "state save|load FILE         save or load a state (between frames)\n";

Console::Console(Engine& engine, ConsoleHost& host) : engine_(engine), host_(host) {}

std::expected<void, common::Error> Console::LoadSymbols(board::Side side, const std::string& path) {
  auto read = Symbols::Read(path);
  if (!read) return std::unexpected(std::move(read.error()));
  // The table is replaced only after the file has been read, so a failed load keeps the old
  // symbols. The assignment is made in place, which leaves pointers and references to this element
  // valid.
  symbols_[Index(side)] = std::move(*read);
  engine_.SetSymbols(side, &symbols_[Index(side)]);
  return {};
}

const z80::CPU& Console::Cpu() const { return engine_.Cpu(engine_.Focus()); }

// Compiles the text against the side's symbols and evaluates it once, right away. The limit is
// inclusive, and a larger result is an error rather than being cut down: with max FF, a value of
// 100 hex is refused, not turned into 0.
std::expected<uint32_t, common::Error> Console::Value(board::Side side, std::string_view text, uint32_t max) const {
  auto expression = Expression::Compile(text, &symbols_[Index(side)]);
  if (!expression) return std::unexpected(std::move(expression.error()));
  const uint32_t value = engine_.Evaluate(side, *expression);
  // A string_view need not end in a null, so it is printed with its length; symbol names are
  // printed the same way below.
  if (value > max)
    return std::unexpected(common::Error{Format("'%.*s' is %X, above %X", int(text.size()), text.data(), value, max)});
  return value;
}

std::expected<uint16_t, common::Error> Console::Address(board::Side side, std::string_view text) const {
  auto value = Value(side, text, 0xFFFF);
  if (!value) return std::unexpected(std::move(value.error()));
  // Nothing is lost in the cast, as Value has refused anything above FFFF.
  return static_cast<uint16_t>(*value);
}

std::string Console::Execute(std::string_view line) {
  const auto [args, condition] = Split(line);
  // Blank lines and comment lines give no output at all. The marks count only at the start of the
  // first word; later in a line they are part of the arguments.
  if (args.empty() || args[0].starts_with("#") || args[0].starts_with(";")) return {};
  return Run(args[0], args, condition);
}

std::string Console::Run(std::string_view command, const Args& args, std::optional<std::string_view> condition) {
  // "bp 38 if" arrives with a condition that is present but empty. It has to be caught here,
  // because value_or below would make it look like a breakpoint without a condition.
  if (condition && condition->empty()) return Error("if needs a condition");
  if (command == "help") return kHelp;
  if (command == "bp") return AddBreakpoint(args, condition.value_or(""));
  if (command == "wp") return AddWatchpoint(args, condition.value_or(""));
  // bp and wp have returned by now, so no command from here on has to deal with a condition.
  if (condition) return Error("only bp and wp take a condition");
  if (command == "bpdel" || command == "wpdel") return DeletePoints(args, command == "bpdel");
  if (command == "bplist") return ListPoints();
  if (command == "r") return args.size() == 1 ? Registers() : SetRegisters(args);
  if (command == "s") {
    uint64_t count = 1;
    if (args.size() > 1) {
      // The upper limit also keeps the count within an int for StepInto.
      auto parsed = Count(args[1], 1000000);
      if (!parsed) return Error(parsed.error().Message);
      count = *parsed;
    }
    engine_.StepInto(static_cast<int>(count));
    return RunUntilHeld();
  }
  // Each of these only sets where the engine is to stop; the machine moves in RunUntilHeld, so the
  // request has to come first.
  if (command == "o" || command == "out" || command == "frame" || command == "line") {
    if (command == "o") engine_.StepOver();
    if (command == "out") engine_.StepOut();
    if (command == "frame") engine_.RunToFrameEnd();
    if (command == "line") engine_.RunToLineEnd();
    return RunUntilHeld();
  }
  if (command == "g") return Go(args);
  if (command == "dasm") return Disassembly(args);
  if (command == "dump") return Dump(args);
  if (command == "poke") return Poke(args);
  if (command == "fill") return Fill(args);
  if (command == "find") return Find(args);
  if (command == "trace") return Trace(args);
  if (command == "sym") return Sym(args);
  if (command == "cpu") return Focus(args);
  if (command == "state") return State(args);
  return Error("unknown command '" + std::string(command) + "' (help lists them)");
}

// This version only refuses. State calls it when the frame could not be finished on the spot, and
// shows the message as its error.
std::expected<void, common::Error> ConsoleHost::SaveAtFrameEnd(const std::string&) {
  return std::unexpected(common::Error{.Message = "the frame has not ended: the state is not saved"});
}

// Lets the host run the machine and reports how that ended. A hold is checked first and wins over
// the host's result, which only tells a run still going from one that is over. A hold without a
// recorded stop is reported as plain "held".
std::string Console::RunUntilHeld() {
  const bool more = host_.Run();
  if (engine_.Holding()) return engine_.LastStop() ? engine_.LastStop()->Text + "\n" : "held\n";
  return more ? "running\n" : "the run has ended\n";
}

std::string Console::Go(const Args& args) {
  if (args.size() > 2) return Error("g takes at most an address");
  if (args.size() == 2) {
    // The address is worked out before the engine is told anything, so a bad one leaves the
    // machine where it was.
    auto address = Address(args[1]);
    if (!address) return Error(address.error().Message);
    engine_.RunTo(*address);
  } else {
    engine_.Continue();
  }
  return RunUntilHeld();
}

std::string Console::Registers() const {
  const z80::CPU& cpu = Cpu();
  std::string flags;
  static constexpr char kFlagNames[] = "SZ5H3PNC";
  // Goes from bit 7 down, so that the letters line up with the bits: F = 41 hex has bits 6 and 0
  // set and gives "-Z-----C".
  for (int bit = 7; bit >= 0; bit--) flags += (cpu.F >> bit) & 1 ? kFlagNames[7 - bit] : '-';
  return Format(
      "PC=%04X SP=%04X AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X AF'=%02X%02X BC'=%02X%02X "
      "DE'=%02X%02X HL'=%02X%02X I=%02X R=%02X IM=%d IFF1=%d IFF2=%d flags=%s\n",
      cpu.PC, cpu.SP, cpu.AF(), cpu.BC(), cpu.DE(), cpu.HL(), cpu.IX, cpu.IY, cpu.A_, cpu.F_, cpu.B_, cpu.C_, cpu.D_,
      cpu.E_, cpu.H_, cpu.L_, cpu.I, cpu.R, cpu.IM, cpu.IFF1 ? 1 : 0, cpu.IFF2 ? 1 : 0, flags.c_str());
}

std::string Console::SetRegisters(const Args& args) {
  // All assignments go into this copy, which is written back once after the loop, so an error in a
  // later one leaves the CPU as it was. Values are evaluated by the engine, which knows nothing of
  // the copy, so they do not see assignments made earlier in the same command.
  z80::CpuState state = Cpu();
  for (size_t i = 1; i < args.size(); i++) {
    const size_t equals = args[i].find('=');
    if (equals == std::string_view::npos) return Error("r takes REG=VALUE, not '" + std::string(args[i]) + "'");
    const auto reg = RegisterByName(args[i].substr(0, equals));
    if (!reg) return Error("no register '" + std::string(args[i].substr(0, equals)) + "'");
    // The limit depends on the register, so a value too wide for it is refused here.
    auto value = Value(args[i].substr(equals + 1), RegisterMax(*reg));
    if (!value) return Error(value.error().Message);
    if (!WriteRegister(state, *reg, *value)) return Error("cannot set " + std::string(RegisterName(*reg)));
  }
  if (auto written = host_.Session().WriteCpu(engine_.Focus(), state); !written) return Error(written.error().Message);
  return Registers();
}

std::string Console::AddBreakpoint(const Args& args, std::string_view condition) {
  // Split has already taken the condition off, so only two or four words are possible: the address
  // alone, or the address with "hits" and a number.
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "hits")) return Error("bp ADDR [hits N] [if COND]");
  auto address = Address(args[1]);
  if (!address) return Error(address.error().Message);
  uint64_t stopAfter = 1;
  if (args.size() == 4) {
    auto count = Count(args[3], UINT32_MAX);
    if (!count) return Error(count.error().Message);
    // Without "hits" this stays 1, which stops at the first hit.
    stopAfter = *count;
  }
  auto id = engine_.AddBreakpoint(engine_.Focus(), *address, condition, stopAfter);
  if (!id) return Error(id.error().Message);
  const std::string_view name = symbols_[Index(engine_.Focus())].NameOf(*address);
  // SideName's text goes through %s without a length, so it has to end in a null.
  return Format("breakpoint %d: %s %04X%s%.*s%s\n", *id, SideName(engine_.Focus()).data(), *address,
                name.empty() ? "" : " (", int(name.size()), name.data(), name.empty() ? "" : ")");
}

std::string Console::AddWatchpoint(const Args& args, std::string_view condition) {
  if (args.size() < 3 || args.size() > 4) return Error("wp r|w|in|out ADDR [LENGTH] [if COND]");
  WatchKind kind;
  if (args[1] == "r") {
    kind = WatchKind::kRead;
  } else if (args[1] == "w") {
    kind = WatchKind::kWrite;
  } else if (args[1] == "in") {
    kind = WatchKind::kIn;
  } else if (args[1] == "out") {
    kind = WatchKind::kOut;
  } else {
    return Error("a watchpoint watches r, w, in or out, not '" + std::string(args[1]) + "'");
  }
  auto first = Address(args[2]);
  if (!first) return Error(first.error().Message);
  uint64_t length = 1;
  if (args.size() == 4) {
    // The limit is what is left of the address space, so a range cannot wrap: from FFF0 at most 16
    // bytes fit, the last at FFFF.
    auto count = Count(args[3], 0x10000 - *first);
    if (!count) return Error(count.error().Message);
    length = *count;
  }
  // The end is inclusive, hence the minus one: 4 bytes from 8000 end at 8003, and the default
  // length of 1 makes first and last equal.
  const auto last = static_cast<uint16_t>(*first + length - 1);
  auto id = engine_.AddWatchpoint(engine_.Focus(), kind, *first, last, condition);
  if (!id) return Error(id.error().Message);
  return Format("watchpoint %d: %s %s %04X-%04X\n", *id, SideName(engine_.Focus()).data(), WatchKindName(kind).data(),
                *first, last);
}

std::string Console::DeletePoints(const Args& args, bool breakpoints) {
  if (args.size() != 2) return Error(std::string(args[0]) + " ID|all");
  // The IDs are gathered first and deleted afterwards, so no list changes while it is being
  // walked. "all" with nothing set is no error and reports 0 deleted.
  std::vector<int> ids;
  if (args[1] == "all") {
    if (breakpoints) {
      for (const Breakpoint& point : engine_.Breakpoints()) ids.push_back(point.Id);
    } else {
      for (const Watchpoint& point : engine_.Watchpoints()) ids.push_back(point.Id);
    }
  } else {
    auto id = Count(args[1], INT32_MAX);
    if (!id) return Error(id.error().Message);
    // Engine::Delete gets only a number, not the kind of point, so the ID is looked up in the list
    // the command is about. "bpdel 3" is refused when 3 is a watchpoint.
    const auto has = [&](const auto& points) {
      return std::ranges::any_of(points, [&](const auto& point) { return point.Id == int(*id); });
    };
    if (!(breakpoints ? has(engine_.Breakpoints()) : has(engine_.Watchpoints()))) {
      return Error(Format("no %s %d", breakpoints ? "breakpoint" : "watchpoint", int(*id)));
    }
    ids.push_back(static_cast<int>(*id));
  }
  for (int id : ids) engine_.Delete(id);
  return Format("deleted %zu\n", ids.size());
}

std::string Console::ListPoints() const {
  std::string out;
  for (const Breakpoint& point : engine_.Breakpoints()) {
    // The name comes from the table of the breakpoint's own side, which need not be the one in
    // focus.
    const std::string_view name = symbols_[Index(point.Side)].NameOf(point.Address);
    out += Format("%d  bp  %s %04X", point.Id, SideName(point.Side).data(), point.Address);
    if (!name.empty()) out += " (" + std::string(name) + ")";
    out += Format("  hits %llu", static_cast<unsigned long long>(point.Hits));
    // A threshold of 1 is the default and goes unmentioned.
    if (point.StopAfter > 1) out += Format("  from hit %llu", static_cast<unsigned long long>(point.StopAfter));
    if (point.Condition) out += "  if " + point.Condition->Text();
    if (!point.Enabled) out += "  disabled";
    out += "\n";
  }
  for (const Watchpoint& point : engine_.Watchpoints()) {
    out +=
        Format("%d  wp  %s %s %04X-%04X  hits %llu", point.Id, SideName(point.Side).data(),
               WatchKindName(point.Kind).data(), point.First, point.Last, static_cast<unsigned long long>(point.Hits));
    if (point.Condition) out += "  if " + point.Condition->Text();
    if (!point.Enabled) out += "  disabled";
    out += "\n";
  }
  return out.empty() ? "no breakpoints or watchpoints\n" : out;
}

std::string Console::Disassembly(const Args& args) const {
  if (args.size() > 3) return Error("dasm [ADDR] [COUNT]");
  // The count is the second argument, so it can only be given together with an address.
  uint16_t address = Cpu().PC;
  if (args.size() > 1) {
    auto parsed = Address(args[1]);
    if (!parsed) return Error(parsed.error().Message);
    address = *parsed;
  }
  uint64_t count = kDefaultDasmLines;
  if (args.size() > 2) {
    auto parsed = Count(args[2], kMaxListed);
    if (!parsed) return Error(parsed.error().Message);
    count = *parsed;
  }
  const board::Side side = engine_.Focus();
  std::string out;
  for (uint64_t i = 0; i < count; i++) {
    const std::string_view name = symbols_[Index(side)].NameOf(address);
    if (!name.empty()) out += std::string(name) + ":\n";
    const Instruction instruction = engine_.Disassemble(side, address);
    std::string bytes;
    // Four bytes at three characters each fill the 12-character column below; more would push the
    // text out of line.
    for (int b = 0; b < std::min<int>(instruction.Length, 4); b++) {
      bytes += Format("%02X ", engine_.Peek(side, static_cast<uint16_t>(address + b)));
    }
    // The star marks the instruction at the PC. It appears only if the listing happens to start an
    // instruction exactly there.
    out += Format("%s %04X  %-12s %s\n", address == Cpu().PC ? "*" : " ", address, bytes.c_str(),
                  instruction.Text.c_str());
    // Each instruction starts where the last one ended, and the cast carries the listing past the
    // top of memory: 3 bytes at FFFE lead on to 0001.
    address = static_cast<uint16_t>(address + instruction.Length);
  }
  return out;
}

std::string Console::Dump(const Args& args) const {
  if (args.size() < 2 || args.size() > 3) return Error("dump ADDR [LENGTH]");
  auto address = Address(args[1]);
  if (!address) return Error(address.error().Message);
  uint64_t length = kDefaultDumpBytes;
  if (args.size() == 3) {
    auto parsed = Count(args[2], kMaxListed);
    if (!parsed) return Error(parsed.error().Message);
    length = *parsed;
  }
  std::string out;
  // Rows start at the given address, not at a multiple of 16, and the last may be short: a length
  // of 20 gives rows of 16 and 4 bytes. Sixteen bytes take 48 characters, the width the hex is
  // padded to, so the text column stays aligned.
  for (uint64_t row = 0; row < length; row += 16) {
    const auto at = static_cast<uint16_t>(*address + row);
    std::string hex, text;
    for (uint64_t i = row; i < std::min<uint64_t>(row + 16, length); i++) {
      // The cast wraps the address, so a dump that passes FFFF goes on at 0000.
      const uint8_t byte = engine_.Peek(engine_.Focus(), static_cast<uint16_t>(*address + i));
      hex += Format("%02X ", byte);
      // Only printable ASCII is shown as itself, so control bytes cannot disturb the output.
      text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
    out += Format("%04X  %-48s %s\n", at, hex.c_str(), text.c_str());
  }
  return out;
}

// Evaluates the words from first on, each as a byte of at most FF. The first bad one fails the
// whole list, so callers act on all the bytes or on none.
std::expected<std::vector<uint8_t>, common::Error> Console::Bytes(const Args& args, size_t first) const {
  std::vector<uint8_t> bytes;
  for (size_t i = first; i < args.size(); i++) {
    auto byte = Value(args[i], 0xFF);
    if (!byte) return std::unexpected(std::move(byte.error()));
    bytes.push_back(static_cast<uint8_t>(*byte));
  }
  return bytes;
}

std::string Console::Poke(const Args& args) {
  if (args.size() < 3) return Error("poke ADDR BYTE...");
  auto address = Address(args[1]);
  if (!address) return Error(address.error().Message);
  // All bytes are parsed before the single write below, so a mistake in the last one leaves memory
  // untouched.
  auto bytes = Bytes(args, 2);
  if (!bytes) return Error(bytes.error().Message);
  if (auto poked = host_.Session().Poke(engine_.Focus(), *address, *bytes); !poked) return Error(poked.error().Message);
  return Format("poked %zu at %04X\n", bytes->size(), *address);
}

std::string Console::Fill(const Args& args) {
  if (args.size() != 4) return Error("fill ADDR LENGTH BYTE");
  auto address = Address(args[1]);
  if (!address) return Error(address.error().Message);
  // Limited to the rest of the address space, so the fill ends at FFFF at the latest.
  auto length = Count(args[2], 0x10000 - *address);
  if (!length) return Error(length.error().Message);
  auto byte = Value(args[3], 0xFF);
  if (!byte) return Error(byte.error().Message);
  const std::vector<uint8_t> bytes(*length, static_cast<uint8_t>(*byte));
  if (auto poked = host_.Session().Poke(engine_.Focus(), *address, bytes); !poked) return Error(poked.error().Message);
  return Format("filled %zu at %04X with %02X\n", bytes.size(), *address, *byte);
}

std::string Console::Find(const Args& args) const {
  if (args.size() < 4) return Error("find ADDR LENGTH BYTE...");
  auto address = Address(args[1]);
  if (!address) return Error(address.error().Message);
  auto length = Count(args[2], kMaxListed);
  if (!length) return Error(length.error().Message);
  auto wanted = Bytes(args, 3);
  if (!wanted) return Error(wanted.error().Message);
  const std::vector<uint8_t>& bytes = *wanted;
  std::string out;
  int found = 0;
  // A match has to lie wholly within the range: 3 bytes in a length of 10 are last tried at offset
  // 7. Adding on the left, instead of subtracting from the length, keeps a pattern longer than the
  // range from underflowing; it is simply not found. The offset moves by one even after a match,
  // so overlapping matches are listed too.
  for (uint64_t offset = 0; offset + bytes.size() <= *length && found < kMaxFound; offset++) {
    const auto at = static_cast<uint16_t>(*address + offset);
    bool match = true;
    for (size_t i = 0; i < bytes.size() && match; i++) {
      match = engine_.Peek(engine_.Focus(), static_cast<uint16_t>(at + i)) == bytes[i];
    }
    if (!match) continue;
    const std::string_view name = symbols_[Index(engine_.Focus())].NameOf(at);
    out +=
        Format("%04X%s%.*s%s\n", at, name.empty() ? "" : " (", int(name.size()), name.data(), name.empty() ? "" : ")");
    found++;
  }
  return out.empty() ? "not found\n" : out;
}

std::string Console::Trace(const Args& args) {
  // Only the exact two words switch tracing off; with more arguments "off" is taken as a file
  // name.
  if (args.size() == 2 && args[1] == "off") {
    engine_.StopTrace();
    return "trace off\n";
  }
  if (args.size() < 2) return Error("trace FILE [main|sound] [FROM TO] [COUNT], or trace off");
  TraceOptions options{.Path = std::string(args[1])};
  // Index of the first word not yet used. The optional parts are tried in a fixed order, each
  // moving it past what it takes.
  size_t next = 2;
  if (next < args.size() && (args[next] == "main" || args[next] == "sound")) {
    options.Only = args[next] == "main" ? board::Side::kMain : board::Side::kSound;
    next++;
  }
  // Two or more words left are read as a range first, so a count stands either alone or after both
  // addresses: one word left is a count, two are a range, three are a range and a count.
  if (args.size() - next >= 2) {
    auto first = Address(args[next]);
    auto last = Address(args[next + 1]);
    if (!first) return Error(first.error().Message);
    if (!last) return Error(last.error().Message);
    // The two ends may be given in either order.
    options.First = std::min(*first, *last);
    options.Last = std::max(*first, *last);
    next += 2;
  }
  if (next < args.size()) {
    auto limit = Count(args[next], UINT64_MAX);
    if (!limit) return Error(limit.error().Message);
    options.Limit = *limit;
    next++;
  }
  // Words left over are refused before the trace is started.
  if (next != args.size()) return Error("trace FILE [main|sound] [FROM TO] [COUNT]");
  if (auto started = engine_.StartTrace(options); !started) return Error(started.error().Message);
  return "tracing to " + options.Path + "\n";
}

std::string Console::Sym(const Args& args) {
  // LoadSymbols assigns to this same element, so after "sym load" the reference already sees the
  // new table and its size.
  Symbols& symbols = symbols_[Index(engine_.Focus())];
  if (args.size() == 1) {
    std::string out;
    for (const Symbol& symbol : symbols.ByAddress()) out += Format("%04X  %s\n", symbol.Address, symbol.Name.c_str());
    return out.empty() ? "no symbols\n" : out;
  }
  if (args.size() == 3 && args[1] == "load") {
    if (auto loaded = LoadSymbols(engine_.Focus(), std::string(args[2])); !loaded) return Error(loaded.error().Message);
    return Format("%zu symbols\n", symbols.Size());
  }
  if (args.size() != 2) return Error("sym [NAME | NAME=ADDR | load FILE]");
  const size_t equals = args[1].find('=');
  // Without an equals sign the word is a name to look up, and that includes a lone "load" without
  // a file.
  if (equals == std::string_view::npos) {
    const auto address = symbols.AddressOf(args[1]);
    if (!address) return Error("no symbol '" + std::string(args[1]) + "'");
    return Format("%.*s = %04X\n", int(args[1].size()), args[1].data(), *address);
  }
  // The text is split at the first equals sign; all that follows is the expression for the
  // address.
  auto address = Address(args[1].substr(equals + 1));
  if (!address) return Error(address.error().Message);
  if (auto added = symbols.Add(args[1].substr(0, equals), *address); !added) return Error(added.error().Message);
  // The engine is handed the table here as well as in LoadSymbols, so names defined by hand reach
  // it even if no file was loaded before.
  engine_.SetSymbols(engine_.Focus(), &symbols);
  return Format("%.*s = %04X\n", int(equals), args[1].data(), *address);
}

std::string Console::Focus(const Args& args) {
  // A bare "cpu" changes nothing and only reports the focus.
  if (args.size() == 2 && (args[1] == "main" || args[1] == "sound")) {
    engine_.SetFocus(args[1] == "main" ? board::Side::kMain : board::Side::kSound);
  } else if (args.size() != 1) {
    return Error("cpu main|sound");
  }
  return "cpu " + std::string(SideName(engine_.Focus())) + "\n";
}

std::string Console::State(const Args& args) {
  if (args.size() != 3 || (args[1] != "save" && args[1] != "load")) return Error("state save|load FILE");
  const std::string path(args[2]);
  if (args[1] == "load") {
    if (auto loaded = host_.LoadState(path); !loaded) return Error(loaded.error().Message);
    return "loaded " + path + "\n";
  }
  std::string out;
  // Loading needs no such step, but a save taken within a frame must first bring the machine to
  // its end.
  if (!host_.Session().BetweenFrames()) {
    // A state holds a machine between two frames: the rest of this one runs
    // first, stopping nowhere.
    engine_.FinishFrame();
    host_.Run();
    // The host may return before the frame is over, so its position is checked again rather than
    // assumed; if it still stands within the frame, the save is left to the host.
    if (!host_.Session().BetweenFrames()) {
      if (auto deferred = host_.SaveAtFrameEnd(path); !deferred) return Error(deferred.error().Message);
      // The frame under way is not yet in Frames, hence the plus one. With 41 frames done this
      // names frame 42, the same number the message below gives once that frame has ended and been
      // counted.
      return Format("the machine stands within a frame: the state is taken at the end of frame %llu\n",
                    static_cast<unsigned long long>(host_.Session().Board().Frames + 1));
    }
    out = Format("the machine stood within a frame: the state is taken at the end of frame %llu\n",
                 static_cast<unsigned long long>(host_.Session().Board().Frames));
  }
  // The note in out goes before the error too, since the machine has moved on to the frame's end
  // even if the save fails.
  if (auto saved = host_.SaveState(path); !saved) return out + Error(saved.error().Message);
  return out + "saved " + path + "\n";
}

}  // namespace debug
