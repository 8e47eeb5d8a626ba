// Maskable and non-maskable interrupts: the EI delay, the three modes, the
// enable flip-flops, waking from HALT, and the return instructions.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

// Interrupts enabled in the given mode, with a stack at 0x8000.
void Enable(Machine& m, uint8_t mode) {
  m.Cpu.IM = mode;
  m.Cpu.IFF1 = m.Cpu.IFF2 = true;
  m.Cpu.SP = 0x8000;
}

uint16_t Pushed(const Machine& m) {
  return static_cast<uint16_t>(m.bus.Mem[m.Cpu.SP] | m.bus.Mem[static_cast<uint16_t>(m.Cpu.SP + 1)] << 8);
}

TEST(Irq, Modes) {
  struct Row {
    const char* Name;
    uint8_t Mode, Data;
    uint16_t Target;
    uint64_t Cycles;
  };
  // IM 0 does not execute the byte on the bus: it behaves as IM 1.
  const Row rows[] = {
      {"IM0", 0, 0xC7, 0x0038, 13},
      {"IM0AnyByte", 0, 0x00, 0x0038, 13},
      {"IM1", 1, 0x12, 0x0038, 13},
      {"IM2", 2, 0xFF, 0xBEEF, 19},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Machine m;
    Enable(m, r.Mode);
    m.Cpu.PC = 0x1234;
    m.Cpu.I = 0x80;
    m.Cpu.R = 0x42;
    m.bus.Mem[0x80FF] = 0xEF;  // vector low byte at I*256 + data
    m.bus.Mem[0x8100] = 0xBE;  // high byte at the next address
    EXPECT_TRUE(m.Cpu.IRQ(r.Data));
    ExpectRegs(m.Cpu, {.SP = 0x7FFE, .PC = r.Target, .R = 0x42, .IFF1 = false, .IFF2 = false});
    EXPECT_EQ(m.Cpu.Cycles, r.Cycles);
    std::vector<Access> want = {Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)};
    if (r.Mode == 2) want.insert(want.end(), {Rd(0x80FF, 0xEF), Rd(0x8100, 0xBE)});
    EXPECT_EQ(m.bus.Log, want) << "return address high byte first, then the vector";
  }
}

TEST(Irq, RefusedWhileDisabled) {
  Machine m;
  Enable(m, 1);
  m.Cpu.IFF1 = false;  // IFF2 alone does not let it in
  m.Cpu.PC = 0x1000;
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));
  ExpectRegs(m.Cpu, {.SP = 0x8000, .PC = 0x1000, .IFF1 = false, .IFF2 = true});
  EXPECT_EQ(m.Cpu.Cycles, 0u);
  EXPECT_TRUE(m.bus.Log.empty());
}

TEST(Irq, EiLetsOneMoreInstructionRun) {
  Machine m;
  Enable(m, 1);
  m.Cpu.IFF1 = m.Cpu.IFF2 = false;
  m.bus.Load(0, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
  m.Cpu.Step();
  EXPECT_TRUE(m.Cpu.IFF1 && m.Cpu.IFF2);
  EXPECT_FALSE(m.Cpu.IRQ(0xFF)) << "refused right after EI";
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{1});
  m.Cpu.Step();
  EXPECT_TRUE(m.Cpu.IRQ(0xFF)) << "taken after the next instruction";
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x0002});
}

TEST(Irq, EachEiRestartsTheDelay) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0, {0xFB, 0xFB, 0x00});  // EI; EI; NOP
  m.Cpu.Step();
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));
  m.Cpu.Step();
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));
  m.Cpu.Step();
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
}

// Memory full of prefixes: each step runs sixteen of them, takes no
// interrupt after them, and the run goes on as one, so the instruction after
// it comes under the last prefix, as it would in a single step. A core that
// ran the whole run in one step would never come back.
TEST(Irq, ALongRunOfPrefixesIsSteppedWithoutInterrupts) {
  Machine m;
  Enable(m, 1);
  for (uint32_t a = 0; a < 0x10000; a++) m.bus.Mem[a] = a % 3 == 0 ? 0xFD : 0xDD;
  for (int step = 1; step <= 4; step++) {
    EXPECT_EQ(m.Cpu.Step(), 4 * z80::kMaxPrefixRun);
    EXPECT_EQ(m.Cpu.PC, step * z80::kMaxPrefixRun);
    EXPECT_FALSE(m.Cpu.IRQ(0xFF)) << "taken after a prefix";
  }
  EXPECT_EQ(m.Cpu.R, 4 * z80::kMaxPrefixRun) << "one refresh per prefix";
  // Twenty-one prefixes on from here, the last an FD before 21 n n: sixteen,
  // then five and ld iy,nn (14 cycles with its own prefix).
  m.bus.Load(0x0054, {0xFD, 0x21, 0x34, 0x12});
  EXPECT_EQ(m.Cpu.Step(), 4 * z80::kMaxPrefixRun);
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));
  EXPECT_EQ(m.Cpu.Step(), 4 * 4 + 14);
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0058});
  EXPECT_EQ(Hex{m.Cpu.IY}, Hex{0x1234});
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
}

TEST(Irq, DiBlocks) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0, {0xF3});  // DI
  EXPECT_EQ(m.Cpu.Step(), 4);
  EXPECT_FALSE(m.Cpu.IFF1 || m.Cpu.IFF2);
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));
}

TEST(Irq, EiThenHaltHaltsFirst) {
  Machine m;
  Enable(m, 1);
  m.Cpu.IFF1 = m.Cpu.IFF2 = false;
  m.bus.Load(0x1000, {0xFB, 0x76});  // EI; HALT
  m.Cpu.PC = 0x1000;
  m.Cpu.Step();
  m.Cpu.Step();
  EXPECT_TRUE(m.Cpu.Halted);
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x1001});
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
  EXPECT_FALSE(m.Cpu.Halted);
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1002}) << "returns past the HALT";
}

TEST(Irq, WakesHaltInEveryMode) {
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "IM " << int(mode));
    Machine m;
    Enable(m, mode);
    m.bus.Load(0x1000, {0x76});
    m.Cpu.PC = 0x1000;
    m.Cpu.Step();
    m.Cpu.Step();  // idling
    ASSERT_TRUE(m.Cpu.Halted);
    EXPECT_TRUE(m.Cpu.IRQ(0xFF));
    EXPECT_FALSE(m.Cpu.Halted);
    EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1001});
  }
}

TEST(Irq, PrefixedHaltReturnsPastTheHalt) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0x1000, {0xDD, 0x76});
  m.Cpu.PC = 0x1000;
  m.Cpu.Step();
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1002});
}

TEST(Irq, HaltedAndDisabledStaysHaltedUntilNmi) {
  Machine m;
  Enable(m, 1);
  m.Cpu.IFF1 = m.Cpu.IFF2 = false;
  m.bus.Load(0x1000, {0x76});
  m.Cpu.PC = 0x1000;
  m.Cpu.Step();
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));
  EXPECT_TRUE(m.Cpu.Halted);
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x1000});
  EXPECT_EQ(m.Cpu.Step(), 4);
  EXPECT_TRUE(m.Cpu.Halted);

  m.Cpu.NMI();
  EXPECT_FALSE(m.Cpu.Halted);
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0066});
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1001});
}

TEST(Irq, CostIsNotPartOfTheNextStep) {
  Machine m;
  Enable(m, 1);
  m.bus.Mem[0x0038] = 0x00;  // NOP at the handler
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
  EXPECT_EQ(m.Cpu.Cycles, 13u);
  EXPECT_EQ(m.Cpu.Step(), 4);
  EXPECT_EQ(m.Cpu.Cycles, 17u);
}

TEST(Nmi, SavesIff1AndJumps) {
  struct Row {
    bool Iff1, Iff2;
  };
  for (const Row& r : {Row{true, true}, Row{false, true}, Row{false, false}}) {
    SCOPED_TRACE(testing::Message() << "IFF1 " << r.Iff1 << " IFF2 " << r.Iff2);
    Machine m;
    Enable(m, 2);
    m.Cpu.IFF1 = r.Iff1, m.Cpu.IFF2 = r.Iff2;
    m.Cpu.PC = 0x1234;
    m.Cpu.R = 0x42;
    m.Cpu.NMI();
    ExpectRegs(m.Cpu, {.SP = 0x7FFE, .PC = 0x0066, .R = 0x42, .IFF1 = false, .IFF2 = r.Iff1});
    EXPECT_EQ(m.Cpu.Cycles, 11u);
    EXPECT_EQ(m.bus.Log, (std::vector<Access>{Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)}));
  }
}

TEST(Nmi, IgnoresTheEiDelay) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0, {0xFB});
  m.Cpu.Step();
  m.Cpu.NMI();
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x0066});
  EXPECT_FALSE(m.Cpu.IFF1);
  EXPECT_TRUE(m.Cpu.IFF2);
}

TEST(Nmi, RetnRestoresTheEnable) {
  // Every mirror of RETN and RETI copies IFF2 back into IFF1.
  for (uint8_t op : {0x45, 0x4D, 0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D}) {
    SCOPED_TRACE(testing::Message() << "ED " << Hex{op});
    Machine m;
    Enable(m, 1);
    m.bus.Load(0x0066, {0xED, op});
    m.Cpu.PC = 0x1234;
    m.Cpu.NMI();
    ASSERT_FALSE(m.Cpu.IFF1);
    EXPECT_EQ(m.Cpu.Step(), 14);
    ExpectRegs(m.Cpu, {.SP = 0x8000, .PC = 0x1234, .IFF1 = true, .IFF2 = true});
  }
}

TEST(Irq, RetiAfterIrqLeavesInterruptsOff) {
  // An accepted IRQ clears both flip-flops, so RETI alone does not re-enable.
  Machine m;
  Enable(m, 1);
  m.bus.Load(0x0038, {0xED, 0x4D});
  m.Cpu.PC = 0x1234;
  ASSERT_TRUE(m.Cpu.IRQ(0xFF));
  m.Cpu.Step();
  ExpectRegs(m.Cpu, {.PC = 0x1234, .IFF1 = false, .IFF2 = false});
}

TEST(Irq, HandlerRoundTrip) {
  // EI; RETI at the handler re-arms, and the interrupted code carries on.
  Machine m;
  Enable(m, 1);
  m.bus.Load(0x0038, {0xFB, 0xED, 0x4D});  // EI; RETI
  m.bus.Load(0x1000, {0x3C, 0x3C});        // INC A; INC A
  m.Cpu.PC = 0x1000;
  m.Cpu.A = 0;
  m.Cpu.Step();
  ASSERT_TRUE(m.Cpu.IRQ(0xFF));
  m.Cpu.Step();                   // EI
  EXPECT_FALSE(m.Cpu.IRQ(0xFF));  // not before RETI has run
  m.Cpu.Step();                   // RETI
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x1001});
  m.Cpu.Step();
  EXPECT_EQ(m.Cpu.A, 2);
  EXPECT_TRUE(m.Cpu.IRQ(0xFF));
}

}  // namespace
}  // namespace z80test
