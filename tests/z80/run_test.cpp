// Run against Step, and memory mapped into the CPU against the same memory
// behind the bus: the two ways of driving the core must agree on every
// register, every byte and every cycle.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_bus.h"
#include "z80/cpu.h"

namespace {

using z80test::Access;
using z80test::Hex;
using z80test::Machine;

// A busy loop that touches everything the map changes: fetches across a page
// boundary, stack pushes and pops, (HL) and (IX+d) reads and writes, a block
// copy, I/O, a CB and an ED instruction. Runs forever.
const std::vector<uint8_t> kLoop = {
    0x31, 0x00, 0x90,        // 0000 ld sp,0x9000
    0x21, 0x00, 0x80,        // 0003 ld hl,0x8000
    0xDD, 0x21, 0xF0, 0x80,  // 0006 ld ix,0x80F0
    0x3C,                    // 000A loop: inc a
    0x77,                    // 000B ld (hl),a
    0xDD, 0x86, 0x20,        // 000C add a,(ix+0x20)    across into page 0x81
    0xDD, 0x77, 0x11,        // 000F ld (ix+0x11),a
    0xE5,                    // 0012 push hl
    0xCB, 0x16,              // 0013 rl (hl)
    0xE1,                    // 0015 pop hl
    0x2C,                    // 0016 inc l
    0xD3, 0x42,              // 0017 out (0x42),a
    0xDB, 0x42,              // 0019 in a,(0x42)
    0x11, 0x00, 0x82,        // 001B ld de,0x8200
    0x01, 0x03, 0x00,        // 001E ld bc,3
    0xED, 0xB0,              // 0021 ldir
    0xED, 0x44,              // 0023 neg
    0xC3, 0xFD, 0x00,        // 0025 jp 0x00FD          on to a fetch that crosses pages
};
const std::vector<uint8_t> kCrossing = {
    0x00,              // 00FD nop
    0x3E, 0x5A,        // 00FE ld a,0x5A           its operand on page 0x01
    0xC3, 0x0A, 0x00,  // 0100 jp loop
};

void LoadLoop(Machine& m) {
  m.bus.Load(0x0000, kLoop);
  m.bus.Load(0x00FD, kCrossing);
  m.bus.Ports[0x5A42] = 0x99;
}

// Every memory page mapped to the bus's own memory.
void MapAll(Machine& m) { m.Cpu.Pages.Map(0x00, 0x100, m.bus.Mem.data(), m.bus.Mem.data()); }

TEST(Run, StopsAtTheFirstInstructionBoundaryAtOrPastTheTarget) {
  struct Target {
    const char* Name;
    uint64_t Until;
  };
  for (const Target& target :
       {Target{"already there", 0}, Target{"one cycle on", 1}, Target{"mid-loop", 777}, Target{"far", 50'000}}) {
    SCOPED_TRACE(target.Name);
    Machine stepped, run;
    LoadLoop(stepped);
    LoadLoop(run);
    while (stepped.Cpu.Cycles < target.Until) stepped.Cpu.Step();
    run.Cpu.Run(target.Until);
    EXPECT_TRUE(run.Cpu == stepped.Cpu);
    EXPECT_EQ(run.bus.Log, stepped.bus.Log) << "the same bus accesses in the same order";
    EXPECT_EQ(run.bus.Mem, stepped.bus.Mem);
  }
}

TEST(Run, HaltedCpuIdlesToTheTarget) {
  Machine m;
  m.bus.Load(0x0000, {0x76});  // halt
  m.Cpu.Run(10);
  EXPECT_TRUE(m.Cpu.Halted);
  EXPECT_EQ(m.Cpu.Cycles, 12u) << "HALT, then idle periods of 4 until the target is passed";
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0000});
}

// InstructionStart is what a device on the bus reads as the moment of its
// access: the cycle count before the instruction that makes the access.
class StartRecorder : public z80test::TestBus {
 public:
  const z80::CPU* Cpu = nullptr;
  std::vector<uint64_t> Starts;
  void Out(uint16_t port, uint8_t value) override {
    Starts.push_back(Cpu->InstructionStart);
    TestBus::Out(port, value);
  }
};

TEST(Run, InstructionStartIsTheCycleCountBeforeTheInstruction) {
  StartRecorder bus;
  z80::CPU cpu;
  cpu.bus = &bus;
  cpu.Reset();
  bus.Cpu = &cpu;
  bus.Load(0x0000, {0x00, 0xD3, 0x01, 0xDD, 0x21, 0x00, 0x00, 0xD3, 0x02});  // nop; out; ld ix,0; out
  cpu.Run(100);
  ASSERT_GE(bus.Starts.size(), 2u);
  EXPECT_EQ(bus.Starts[0], 4u) << "after NOP";
  EXPECT_EQ(bus.Starts[1], 4u + 11u + 14u) << "after OUT (n),A and LD IX,nn";
}

TEST(Pages, MappedMemoryActsAsTheBusMemoryWould) {
  Machine viaBus, mapped;
  LoadLoop(viaBus);
  LoadLoop(mapped);
  MapAll(mapped);
  viaBus.Cpu.Run(20'000);
  mapped.Cpu.Run(20'000);
  EXPECT_TRUE(mapped.Cpu == viaBus.Cpu);
  EXPECT_EQ(mapped.bus.Mem, viaBus.bus.Mem);
  // Only I/O is left on the bus.
  for (const Access& a : mapped.bus.Log) EXPECT_TRUE(a.Kind == Access::kIn || a.Kind == Access::kOut) << a;
  EXPECT_FALSE(mapped.bus.Log.empty());
}

TEST(Pages, EachDirectionAndEachPageOnItsOwn) {
  Machine m;
  std::vector<uint8_t> rom(0x200, 0);
  rom[0x000] = 0x3A, rom[0x001] = 0x00, rom[0x002] = 0x81;  // ld a,(0x8100)
  rom[0x003] = 0x32, rom[0x004] = 0x10, rom[0x005] = 0x80;  // ld (0x8010),a
  rom[0x006] = 0x32, rom[0x007] = 0x10, rom[0x008] = 0x81;  // ld (0x8110),a
  std::vector<uint8_t> ram(0x100, 0);
  ram[0x00] = 0x42;
  m.Cpu.Pages.Map(0x00, 2, rom.data(), nullptr);        // ROM: read-only, two pages
  m.Cpu.Pages.Map(0x81, 1, ram.data(), ram.data());     // one RAM page at 0x8100
  m.Cpu.Pages.Map(0x80, 1, nullptr, m.bus.Mem.data());  // a write-only page
  m.Cpu.Step();
  m.Cpu.Step();
  m.Cpu.Step();
  EXPECT_EQ(Hex{m.Cpu.A}, Hex{0x42}) << "read from the mapped RAM page";
  EXPECT_EQ(Hex{m.bus.Mem[0x10]}, Hex{0x42}) << "page 0x80 writes land in its own memory";
  EXPECT_EQ(Hex{ram[0x10]}, Hex{0x42});
  EXPECT_TRUE(m.bus.Log.empty()) << "nothing reached the bus";

  m.Cpu.Pages.Clear();
  m.bus.Load(0x0000, rom);
  m.Cpu.PC = 0;
  m.bus.Log.clear();
  m.Cpu.Step();
  EXPECT_EQ(m.bus.Log.size(), 4u) << "cleared: the opcode, the address and the data through the bus";
}

TEST(Pages, ResetKeepsTheMap) {
  Machine m;
  MapAll(m);
  m.Cpu.Reset();
  EXPECT_EQ(m.Cpu.Pages.Read[0x12], m.bus.Mem.data() + 0x1200);
  EXPECT_EQ(m.Cpu.Pages.Write[0xFF], m.bus.Mem.data() + 0xFF00);
}

}  // namespace
