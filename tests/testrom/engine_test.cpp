// The debugger's engine on the self-test cartridge: where breakpoints and
// watchpoints stop both CPUs, stepping over and out of calls, restarts and
// interrupts, frames stopped and resumed again and again ending as frames run
// whole, and the trace log.

#include "debug/engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/snapshot.h"
#include "cartridge.h"
#include "common/bytes.h"
#include "debug/disassembler.h"
#include "debug/symbols.h"
#include "support/temp_dir.h"

namespace testrom {
namespace {

using board::Side;
using debug::Engine;
using debug::StopKind;
using debug::WatchKind;

// ADD_FAILURE is used because an ASSERT macro cannot stand in a function that returns a value. The
// test is marked failed but goes on, with an empty table in place of the labels.
debug::Symbols ReadSymbols(const char* path) {
  auto symbols = debug::Symbols::Read(path);
  if (!symbols) ADD_FAILURE() << symbols.error().Message;
  return symbols ? std::move(*symbols) : debug::Symbols{};
}

// The cartridge with the engine attached, the main and the sound program's
// labels, and a coin inserted at frames 30-33 so that the sound CPU gets a
// command.
struct Rig {
  // The engine gets the addresses of the two symbol tables, so they have to live as long as it
  // does. They are declared before Watcher: built by the time this body runs, and destroyed after
  // it.
  Rig() {
    Watcher.Attach(*Cart.Board);
    Watcher.SetSymbols(Side::kMain, &MainSymbols);
    Watcher.SetSymbols(Side::kSound, &SoundSymbols);
  }
  // The name must be a label of the main program, since the lookup's result is dereferenced
  // directly.
  uint16_t Main(const char* name) const { return *MainSymbols.AddressOf(name); }
  uint16_t Sound(const char* name) const { return *SoundSymbols.AddressOf(name); }
  const z80::CPU& Cpu(Side side) const { return side == Side::kMain ? Cart.Board->MainCpu : Cart.Board->Sound.Cpu; }

  // Runs, frames begun anew as the program would (the fast way when nothing
  // is set), until the engine holds; false after maxFrames frames.
  bool RunUntilHolding(int maxFrames = 300) {
    // Counts finished frames only. A pass that leaves a frame half run does not use up maxFrames;
    // the next pass resumes that frame.
    for (int frames = 0; frames < maxFrames;) {
      // A low bit 7 is the coin. Setting the port before every pass is harmless within a frame:
      // frame_ moves on only when a frame ends, so a frame resumed after a stop sees the same
      // input as before it.
      Cart.Board->In0 = frame_ >= 30 && frame_ <= 33 ? 0x7F : 0xFF;
      bool ended;
      // RunFrame runs a frame from its start, so it serves only when the engine has nothing to
      // check and no frame is half run. A frame stopped in the middle must be finished by
      // RunChecked, even if the breakpoint that stopped it is gone by then.
      if (Watcher.Checks() || !Cart.Board->AtFrameStart()) {
        ended = Watcher.RunChecked();
      } else {
        Cart.Board->RunFrame();
        ended = true;
      }
      // Counted before the engine is asked whether it holds, so that a frame ending in a stop is
      // not missed and the next call sets the input of the frame after it.
      if (ended) frame_++, frames++;
      if (Watcher.Holding()) return true;
    }
    return false;
  }

  Cartridge Cart;
  debug::Symbols MainSymbols = ReadSymbols(RAIDLINE_TESTROM_MAIN_SYMBOLS);
  debug::Symbols SoundSymbols = ReadSymbols(RAIDLINE_TESTROM_SOUND_SYMBOLS);
  Engine Watcher;

 private:
  // Frames finished since the rig was built. It is kept from one RunUntilHolding to the next, so
  // the coin goes in once per rig however often a test stops.
  int frame_ = 0;
};

// One thing to set and the stop it must lead to. A Pc of 0 leaves both the address and the cycle
// count unchecked, and a null Text leaves the message unchecked.
struct StopCase {
  const char* Name;
  // Returns nothing because ASSERT_TRUE may only be used in a void function. It takes the rig so
  // that labels can be looked up in that rig's symbols.
  std::function<void(Rig&)> Set;
  Side Cpu;
  StopKind Kind;
  uint16_t Pc;
  uint64_t Cycles;
  const char* Text;
};

// The cycle counts run from power-on, as each case has a rig of its own. First and third hits of
// nmi_handler, at 198166 and 299542, lie two frames of 50688 cycles apart. The handler counts
// (frame) up after its entry, so the condition == 5 first holds on entering it the sixth time:
// 198166 + 5 * 50688 = 451606, and the stop comes at 451608.
TEST(Engine, BreakpointsAndWatchpointsStopWhereTheyShould) {
  const std::vector<StopCase> cases = {
      {"break", [](Rig& r) { ASSERT_TRUE(r.Watcher.AddBreakpoint(Side::kMain, r.Main("nmi_handler"))); }, Side::kMain,
       StopKind::kBreakpoint, 0x0104, 198166, "main: break 1 at 0104 (nmi_handler)"},
      {"break with a condition",
       [](Rig& r) { ASSERT_TRUE(r.Watcher.AddBreakpoint(Side::kMain, r.Main("nmi_handler"), "(frame) == 5")); },
       Side::kMain, StopKind::kBreakpoint, 0x0104, 451608, "main: break 1 at 0104 (nmi_handler)"},
      {"break from the third hit",
       [](Rig& r) { ASSERT_TRUE(r.Watcher.AddBreakpoint(Side::kMain, r.Main("nmi_handler"), {}, 3)); }, Side::kMain,
       StopKind::kBreakpoint, 0x0104, 299542, "main: break 1 at 0104 (nmi_handler)"},
      {"sound break", [](Rig& r) { ASSERT_TRUE(r.Watcher.AddBreakpoint(Side::kSound, r.Sound("sound_irq"))); },
       Side::kSound, StopKind::kBreakpoint, 0x0103, 915043, "sound: break 1 at 0103 (sound_irq)"},
      {"main read", [](Rig& r) { ASSERT_TRUE(r.Watcher.AddWatchpoint(Side::kMain, WatchKind::kRead, 0x8100, 0x8100)); },
       Side::kMain, StopKind::kWatchpoint, 0x00A8, 70263, "main: watch 1 read 8100=FF by 00A5 at 00A8"},
      {"main write to the sound latch",
       [](Rig& r) { ASSERT_TRUE(r.Watcher.AddWatchpoint(Side::kMain, WatchKind::kWrite, 0x8200, 0x8200)); },
       Side::kMain, StopKind::kWatchpoint, 0x0237, 1570566, "main: watch 1 write 8200=01 by 0234 at 0237"},
      {"main write with a condition",
       [](Rig& r) {
         // The condition sees memory after the write. The third handler run, entered at cycle
         // 299542, stores 3 and is stopped at 302551, in that same run; judged on the old value,
         // the stop would come a frame later.
         ASSERT_TRUE(
             r.Watcher.AddWatchpoint(Side::kMain, WatchKind::kWrite, r.Main("frame"), r.Main("frame"), "(frame) == 3"));
       },
       Side::kMain, StopKind::kWatchpoint, 0x014C, 302551, "main: watch 1 write 4100=03 by 014B at 014C"},
      {"sound out", [](Rig& r) { ASSERT_TRUE(r.Watcher.AddWatchpoint(Side::kSound, WatchKind::kOut, 0x40, 0x40)); },
       Side::kSound, StopKind::kWatchpoint, 0x00D7, 21682, "sound: watch 1 out 40=00 by 00D5 at 00D7"},
      {"sound in", [](Rig& r) { ASSERT_TRUE(r.Watcher.AddWatchpoint(Side::kSound, WatchKind::kIn, 0x80, 0x80)); },
       Side::kSound, StopKind::kWatchpoint, 0x00EC, 27214, "sound: watch 1 in 80=2E by 00EA at 00EC"},
      {"sound write",
       [](Rig& r) {
         ASSERT_TRUE(r.Watcher.AddWatchpoint(Side::kSound, WatchKind::kWrite, r.Sound("cmd_tail"), r.Sound("cmd_tail"),
                                             "(cmd_tail) != 0"));
       },
       Side::kSound, StopKind::kWatchpoint, 0x0000, 0, nullptr},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    c.Set(rig);
    ASSERT_TRUE(rig.RunUntilHolding());
    // The engine holds at this point, so there is a last stop to dereference.
    const debug::Stop& stop = *rig.Watcher.LastStop();
    const z80::CPU& cpu = rig.Cpu(c.Cpu);
    EXPECT_EQ(stop.Kind, c.Kind);
    EXPECT_EQ(stop.Side, c.Cpu);
    EXPECT_EQ(stop.Pc, cpu.PC);
    if (c.Text != nullptr) {
      EXPECT_EQ(stop.Text, c.Text);
    }
    if (c.Pc != 0) {
      EXPECT_EQ(cpu.PC, c.Pc);
      EXPECT_EQ(cpu.Cycles, c.Cycles);
    }
    if (c.Kind == StopKind::kWatchpoint) {
      // Stopped after the instruction that made the access.
      const debug::Access& hit = stop.Hit;
      // The instruction's address plus its length must give the PC: the write to 8200 by the three
      // bytes at 0234 stops at 0237. This works for instructions that run straight on; a watched
      // access by a jump, call or return would need another check.
      EXPECT_EQ(uint16_t(hit.By + rig.Watcher.Disassemble(c.Cpu, hit.By).Length), cpu.PC);
    }
  }
}

// Steps of the focus CPU from a stop: over and into the sound program's call
// of wait_tick, which the main CPU's commands interrupt, out of it again,
// over an RST into the interrupt handler, and out of the main CPU's NMI
// handler.
TEST(Engine, StepsOverAndOutOfCallsRestartsAndInterrupts) {
  Rig rig;
  Engine& engine = rig.Watcher;
  const z80::CPU& sound = rig.Cpu(Side::kSound);
  const uint16_t loop = rig.Sound("sound_loop");  // call wait_tick
  ASSERT_TRUE(engine.AddBreakpoint(Side::kSound, loop));
  engine.SetFocus(Side::kSound);
  const uint16_t tail = rig.Sound("cmd_tail");
  int interrupted = 0;
  // Repeats the step over until a command arrives during one, which shows as a changed cmd_tail.
  // Most passes may see none, as the command follows from the coin at frame 30; the bound keeps a
  // lost command from looping forever.
  for (int pass = 0; pass < 1000 && interrupted == 0; pass++) {
    engine.Continue();
    ASSERT_TRUE(rig.RunUntilHolding());
    ASSERT_EQ(sound.PC, loop);
    const uint16_t sp = sound.SP;
    const uint8_t commands = engine.Peek(Side::kSound, tail);
    engine.StepOver();
    ASSERT_TRUE(rig.RunUntilHolding());
    ASSERT_EQ(engine.LastStop()->Kind, StopKind::kStepOver) << engine.LastStop()->Text;
    ASSERT_EQ(sound.PC, loop + 3);
    // An unchanged SP shows that the call itself has returned, and that the stop did not fall
    // inside the interrupt.
    ASSERT_EQ(sound.SP, sp);
    if (engine.Peek(Side::kSound, tail) != commands) interrupted++;
  }
  EXPECT_EQ(interrupted, 1) << "no command came in during a step over";

  // Into the call, then out of it.
  engine.Continue();
  ASSERT_TRUE(rig.RunUntilHolding());
  const uint16_t sp = sound.SP;
  engine.StepInto();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(sound.PC, rig.Sound("wait_tick"));
  // The call has pushed its two-byte return address. Each level deeper takes two more, so sp - 4
  // below is inside read_timer, and the two steps out go back to sp - 2 and then sp.
  EXPECT_EQ(sound.SP, sp - 2);
  EXPECT_EQ(engine.LastStop()->Text, "sound: step to 00EE (wait_tick)");
  engine.StepInto(3);  // ld b; call read_timer; its first instruction
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(sound.SP, sp - 4);
  engine.StepOut();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(sound.SP, sp - 2);
  engine.StepOut();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(sound.PC, loop + 3);
  EXPECT_EQ(sound.SP, sp);
  EXPECT_EQ(engine.LastStop()->Text, "sound: stepped out to 00AF");

  // RST 38h from sound RAM: over the interrupt handler it enters.
  board::Board& board = *rig.Cart.Board;
  // The sound CPU sees this RAM from 8000, so offset 300 is address 8300. The restart is one byte
  // long, and stepping over it must end at 8301 with the stack as it was.
  board.Sound.Ram[0x300] = 0xFF;  // rst 38h
  board.Sound.Cpu.PC = 0x8300;
  engine.StepOver();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(sound.PC, 0x8301);
  EXPECT_EQ(sound.SP, sp);

  // The main CPU: over the NMI handler's first call, into the next and out
  // of the handler itself, back to the idle loop it interrupted.
  ASSERT_TRUE(engine.Delete(1));
  const z80::CPU& main = rig.Cpu(Side::kMain);
  engine.SetFocus(Side::kMain);
  // This breakpoint gets number 2, although 1 has just been deleted; the Delete(2) further down
  // counts on that.
  ASSERT_TRUE(engine.AddBreakpoint(Side::kMain, rig.Main("commit")));
  engine.Continue();
  ASSERT_TRUE(rig.RunUntilHolding());
  // At the first instruction of commit only its return address lies above the handler's own stack
  // level, hence the two bytes.
  const uint16_t handlerSp = main.SP + 2;
  engine.StepOut();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(main.SP, handlerSp);
  const debug::Instruction call = engine.Disassemble(Side::kMain, main.PC);
  EXPECT_EQ(call.Text, "call frame_work");
  engine.StepOver();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(main.PC, call.Address + 3);
  EXPECT_EQ(main.SP, handlerSp);
  engine.StepOut();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(engine.LastStop()->Kind, StopKind::kStepOut);
  // The NMI can arrive at either address of the idle loop, so both are accepted as the place it
  // returns to.
  EXPECT_TRUE(main.PC == rig.Main("idle") || main.PC == rig.Main("idle") + 1) << engine.LastStop()->Text;
  // 4800 is the stack top the program loads at its start: nothing of the handler is left on the
  // stack.
  EXPECT_EQ(main.SP, 0x4800);

  // A line, then the frame.
  ASSERT_TRUE(engine.Delete(2));
  engine.RunToLineEnd();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(engine.LastStop()->Kind, StopKind::kLineEnd);
  engine.RunToFrameEnd();
  ASSERT_TRUE(rig.RunUntilHolding());
  EXPECT_EQ(engine.LastStop()->Kind, StopKind::kFrameEnd);
  EXPECT_TRUE(board.AtFrameStart());
}

// The engine as the cartridge's probe, continuing after every stop.
struct Continuing final : board::Probe {
  bool Before(Side side, const z80::CPU& cpu) override { return Count(Watcher->Before(side, cpu)); }
  bool After(Side side, const z80::CPU& cpu) override { return Count(Watcher->After(side, cpu)); }
  bool LineEnd(int line) override { return Count(Watcher->LineEnd(line)); }
  // Continue lets the engine go before the stop is reported, so the frame is still broken off
  // here, but the engine no longer holds when it is resumed.
  bool Count(bool stopped) {
    if (stopped) {
      Stops[int(Watcher->LastStop()->Kind)]++;
      Watcher->Continue();
    }
    return stopped;
  }
  Engine* Watcher = nullptr;
  // Indexed by StopKind, whose values must stay below 8.
  int Stops[8] = {};
};

TEST(Engine, FramesStoppedAndResumedEndAsFramesRunWhole) {
  Cartridge whole, checked;
  Engine engine;
  engine.Attach(*checked.Board);
  Continuing probe;
  probe.Watcher = &engine;
  checked.Probe = &probe;
  ASSERT_TRUE(engine.AddBreakpoint(Side::kMain, 0x0104));   // nmi_handler
  ASSERT_TRUE(engine.AddBreakpoint(Side::kMain, 0x0125));   // commit
  ASSERT_TRUE(engine.AddBreakpoint(Side::kSound, 0x00F0));  // wait_tick_loop
  ASSERT_TRUE(engine.AddWatchpoint(Side::kMain, WatchKind::kWrite, 0x8200, 0x8201));
  ASSERT_TRUE(engine.AddWatchpoint(Side::kMain, WatchKind::kRead, 0x4000, 0x40FF));
  ASSERT_TRUE(engine.AddWatchpoint(Side::kSound, WatchKind::kOut, 0x00, 0xFF));
  ASSERT_TRUE(engine.AddWatchpoint(Side::kSound, WatchKind::kIn, 0x00, 0xFF));
  // The frames below run through the probe and not through RunChecked, so the test calls Prepare
  // itself once the watchpoints are set. The main CPU then no longer talks to the board's own map.
  engine.Prepare();
  EXPECT_NE(checked.Board->MainCpu.bus, &checked.Board->MainMap);
  HoldGame(whole);
  HoldGame(checked);
  ExpectSameFrames(whole, checked, 320);
  // With one hit a frame each, the two main breakpoints give 640 stops in 320 frames, so passing
  // 1000 takes the sound CPU's breakpoint too.
  EXPECT_GT(probe.Stops[int(StopKind::kBreakpoint)], 1000);
  EXPECT_GT(probe.Stops[int(StopKind::kWatchpoint)], 1000);

  // Without watchpoints the CPUs are back on the board's buses and maps.
  while (!engine.Watchpoints().empty()) ASSERT_TRUE(engine.Delete(engine.Watchpoints().front().Id));
  engine.Prepare();
  EXPECT_EQ(checked.Board->MainCpu.bus, &checked.Board->MainMap);
  EXPECT_EQ(checked.Board->Sound.Cpu.bus, &checked.Board->SoundMap);
  // A fresh mapping to compare with: the bus pointer alone would not show whether the CPU's page
  // tables have been put back as well.
  z80::MemoryMap mapped;
  checked.Board->MainMap.MapMemory(mapped);
  EXPECT_EQ(checked.Board->MainCpu.Pages.Read, mapped.Read);
  EXPECT_EQ(checked.Board->MainCpu.Pages.Write, mapped.Write);
  // The breakpoints alone still call for checked frames; only with the last of them gone may
  // frames run the fast way again.
  EXPECT_TRUE(engine.Checks());
  while (!engine.Breakpoints().empty()) ASSERT_TRUE(engine.Delete(engine.Breakpoints().front().Id));
  EXPECT_FALSE(engine.Checks());
}

// A file that cannot be opened gives no lines, the same as an empty one.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(Engine, TracesInstructionsWithinItsLimits) {
  testsupport::TempDir dir;
  {
    Rig rig;
    const std::string path = dir.Path("main.trace");
    // The trace ends by itself at its fourth line, within the first frame, and with it the need
    // for checks. Registers are logged as they are before the instruction: SP is still FFFF on the
    // line of ld sp and 4800 on the next.
    ASSERT_TRUE(rig.Watcher.StartTrace({.Path = path, .Only = Side::kMain, .Limit = 4}));
    EXPECT_TRUE(rig.Watcher.Checks());
    rig.Cart.Board->RunFrameChecked(rig.Watcher);
    EXPECT_FALSE(rig.Watcher.Tracing());
    EXPECT_FALSE(rig.Watcher.Checks());
    EXPECT_EQ(Lines(path),
              (std::vector<std::string>{
                  "main  0000  F3            di                       AF=FFFF BC=0000 DE=0000 HL=0000 IX=0000 "
                  "IY=0000 SP=FFFF",
                  "main  0001  31 00 48      ld sp,STACK_TOP          AF=FFFF BC=0000 DE=0000 HL=0000 IX=0000 "
                  "IY=0000 SP=FFFF",
                  "main  0004  C3 69 00      jp start                 AF=FFFF BC=0000 DE=0000 HL=0000 IX=0000 "
                  "IY=0000 SP=4800",
                  "main  0069  AF            xor a                    AF=FFFF BC=0000 DE=0000 HL=0000 IX=0000 "
                  "IY=0000 SP=4800",
              }));
  }
  {
    // One instruction of the sound CPU's program, the call in its timer loop.
    Rig rig;
    const std::string path = dir.Path("irq.trace");
    // First and last address are the same, so every line is the same instruction, and without a
    // limit the trace runs until StopTrace, which comes before the file is read.
    ASSERT_TRUE(rig.Watcher.StartTrace({.Path = path, .Only = Side::kSound, .First = 0x00F0, .Last = 0x00F0}));
    for (int frame = 0; frame < 3; frame++) rig.Cart.Board->RunFrameChecked(rig.Watcher);
    rig.Watcher.StopTrace();
    const std::vector<std::string> lines = Lines(path);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
      // The first 54 characters end just after "AF="; the register values that follow change from
      // pass to pass.
      EXPECT_EQ(line.substr(0, 54), "sound 00F0  CD E5 00      call read_timer          AF=");
    }
  }
  // An engine with no board attached is enough here: the start must fail because the folder for
  // the file does not exist.
  Engine engine;
  EXPECT_FALSE(engine.StartTrace({.Path = dir.Path("no/such/folder/trace")}));
}

}  // namespace
}  // namespace testrom
