// Maskable and non-maskable interrupts: the EI delay, the three modes, the
// enable flip-flops, waking from HALT, and the return instructions.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

// Interrupts enabled in the given mode, with a stack at 0x8000.
void Enable(Machine& m, uint8_t mode) {
  m.cpu.IM = mode;
  m.cpu.IFF1 = m.cpu.IFF2 = true;
  m.cpu.SP = 0x8000;
}

uint16_t Pushed(const Machine& m) {
  return static_cast<uint16_t>(m.bus.mem[m.cpu.SP] | m.bus.mem[static_cast<uint16_t>(m.cpu.SP + 1)] << 8);
}

TEST(Irq, Modes) {
  struct Row {
    const char* name;
    uint8_t mode, data;
    uint16_t target;
    uint64_t cycles;
  };
  // IM 0 does not execute the byte on the bus: it behaves as IM 1.
  const Row rows[] = {
      {"IM0", 0, 0xC7, 0x0038, 13},
      {"IM0AnyByte", 0, 0x00, 0x0038, 13},
      {"IM1", 1, 0x12, 0x0038, 13},
      {"IM2", 2, 0xFF, 0xBEEF, 19},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Machine m;
    Enable(m, r.mode);
    m.cpu.PC = 0x1234;
    m.cpu.I = 0x80;
    m.cpu.R = 0x42;
    m.bus.mem[0x80FF] = 0xEF;  // vector low byte at I*256 + data
    m.bus.mem[0x8100] = 0xBE;  // high byte at the next address
    EXPECT_TRUE(m.cpu.IRQ(r.data));
    ExpectRegs(m.cpu, {.SP = 0x7FFE, .PC = r.target, .R = 0x42, .IFF1 = false, .IFF2 = false});
    EXPECT_EQ(m.cpu.Cycles, r.cycles);
    std::vector<Access> want = {Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)};
    if (r.mode == 2) want.insert(want.end(), {Rd(0x80FF, 0xEF), Rd(0x8100, 0xBE)});
    EXPECT_EQ(m.bus.log, want) << "return address high byte first, then the vector";
  }
}

TEST(Irq, RefusedWhileDisabled) {
  Machine m;
  Enable(m, 1);
  m.cpu.IFF1 = false;  // IFF2 alone does not let it in
  m.cpu.PC = 0x1000;
  EXPECT_FALSE(m.cpu.IRQ(0xFF));
  ExpectRegs(m.cpu, {.SP = 0x8000, .PC = 0x1000, .IFF1 = false, .IFF2 = true});
  EXPECT_EQ(m.cpu.Cycles, 0u);
  EXPECT_TRUE(m.bus.log.empty());
}

TEST(Irq, EiLetsOneMoreInstructionRun) {
  Machine m;
  Enable(m, 1);
  m.cpu.IFF1 = m.cpu.IFF2 = false;
  m.bus.Load(0, {0xFB, 0x00, 0x00});  // EI; NOP; NOP
  m.cpu.Step();
  EXPECT_TRUE(m.cpu.IFF1 && m.cpu.IFF2);
  EXPECT_FALSE(m.cpu.IRQ(0xFF)) << "refused right after EI";
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{1});
  m.cpu.Step();
  EXPECT_TRUE(m.cpu.IRQ(0xFF)) << "taken after the next instruction";
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x0002});
}

TEST(Irq, EachEiRestartsTheDelay) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0, {0xFB, 0xFB, 0x00});  // EI; EI; NOP
  m.cpu.Step();
  EXPECT_FALSE(m.cpu.IRQ(0xFF));
  m.cpu.Step();
  EXPECT_FALSE(m.cpu.IRQ(0xFF));
  m.cpu.Step();
  EXPECT_TRUE(m.cpu.IRQ(0xFF));
}

TEST(Irq, DiBlocks) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0, {0xF3});  // DI
  EXPECT_EQ(m.cpu.Step(), 4);
  EXPECT_FALSE(m.cpu.IFF1 || m.cpu.IFF2);
  EXPECT_FALSE(m.cpu.IRQ(0xFF));
}

TEST(Irq, EiThenHaltHaltsFirst) {
  Machine m;
  Enable(m, 1);
  m.cpu.IFF1 = m.cpu.IFF2 = false;
  m.bus.Load(0x1000, {0xFB, 0x76});  // EI; HALT
  m.cpu.PC = 0x1000;
  m.cpu.Step();
  m.cpu.Step();
  EXPECT_TRUE(m.cpu.Halted);
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{0x1001});
  EXPECT_TRUE(m.cpu.IRQ(0xFF));
  EXPECT_FALSE(m.cpu.Halted);
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1002}) << "returns past the HALT";
}

TEST(Irq, WakesHaltInEveryMode) {
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "IM " << int(mode));
    Machine m;
    Enable(m, mode);
    m.bus.Load(0x1000, {0x76});
    m.cpu.PC = 0x1000;
    m.cpu.Step();
    m.cpu.Step();  // idling
    ASSERT_TRUE(m.cpu.Halted);
    EXPECT_TRUE(m.cpu.IRQ(0xFF));
    EXPECT_FALSE(m.cpu.Halted);
    EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1001});
  }
}

TEST(Irq, PrefixedHaltReturnsPastTheHalt) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0x1000, {0xDD, 0x76});
  m.cpu.PC = 0x1000;
  m.cpu.Step();
  EXPECT_TRUE(m.cpu.IRQ(0xFF));
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1002});
}

TEST(Irq, HaltedAndDisabledStaysHaltedUntilNmi) {
  Machine m;
  Enable(m, 1);
  m.cpu.IFF1 = m.cpu.IFF2 = false;
  m.bus.Load(0x1000, {0x76});
  m.cpu.PC = 0x1000;
  m.cpu.Step();
  EXPECT_FALSE(m.cpu.IRQ(0xFF));
  EXPECT_TRUE(m.cpu.Halted);
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{0x1000});
  EXPECT_EQ(m.cpu.Step(), 4);
  EXPECT_TRUE(m.cpu.Halted);

  m.cpu.NMI();
  EXPECT_FALSE(m.cpu.Halted);
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{0x0066});
  EXPECT_EQ(Hex{Pushed(m)}, Hex{0x1001});
}

TEST(Irq, CostIsNotPartOfTheNextStep) {
  Machine m;
  Enable(m, 1);
  m.bus.mem[0x0038] = 0x00;  // NOP at the handler
  EXPECT_TRUE(m.cpu.IRQ(0xFF));
  EXPECT_EQ(m.cpu.Cycles, 13u);
  EXPECT_EQ(m.cpu.Step(), 4);
  EXPECT_EQ(m.cpu.Cycles, 17u);
}

TEST(Nmi, SavesIff1AndJumps) {
  struct Row {
    bool iff1, iff2;
  };
  for (const Row& r : {Row{true, true}, Row{false, true}, Row{false, false}}) {
    SCOPED_TRACE(testing::Message() << "IFF1 " << r.iff1 << " IFF2 " << r.iff2);
    Machine m;
    Enable(m, 2);
    m.cpu.IFF1 = r.iff1, m.cpu.IFF2 = r.iff2;
    m.cpu.PC = 0x1234;
    m.cpu.R = 0x42;
    m.cpu.NMI();
    ExpectRegs(m.cpu, {.SP = 0x7FFE, .PC = 0x0066, .R = 0x42, .IFF1 = false, .IFF2 = r.iff1});
    EXPECT_EQ(m.cpu.Cycles, 11u);
    EXPECT_EQ(m.bus.log, (std::vector<Access>{Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)}));
  }
}

TEST(Nmi, IgnoresTheEiDelay) {
  Machine m;
  Enable(m, 1);
  m.bus.Load(0, {0xFB});
  m.cpu.Step();
  m.cpu.NMI();
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{0x0066});
  EXPECT_FALSE(m.cpu.IFF1);
  EXPECT_TRUE(m.cpu.IFF2);
}

TEST(Nmi, RetnRestoresTheEnable) {
  // Every mirror of RETN and RETI copies IFF2 back into IFF1.
  for (uint8_t op : {0x45, 0x4D, 0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D}) {
    SCOPED_TRACE(testing::Message() << "ED " << Hex{op});
    Machine m;
    Enable(m, 1);
    m.bus.Load(0x0066, {0xED, op});
    m.cpu.PC = 0x1234;
    m.cpu.NMI();
    ASSERT_FALSE(m.cpu.IFF1);
    EXPECT_EQ(m.cpu.Step(), 14);
    ExpectRegs(m.cpu, {.SP = 0x8000, .PC = 0x1234, .IFF1 = true, .IFF2 = true});
  }
}

TEST(Irq, RetiAfterIrqLeavesInterruptsOff) {
  // An accepted IRQ clears both flip-flops, so RETI alone does not re-enable.
  Machine m;
  Enable(m, 1);
  m.bus.Load(0x0038, {0xED, 0x4D});
  m.cpu.PC = 0x1234;
  ASSERT_TRUE(m.cpu.IRQ(0xFF));
  m.cpu.Step();
  ExpectRegs(m.cpu, {.PC = 0x1234, .IFF1 = false, .IFF2 = false});
}

TEST(Irq, HandlerRoundTrip) {
  // EI; RETI at the handler re-arms, and the interrupted code carries on.
  Machine m;
  Enable(m, 1);
  m.bus.Load(0x0038, {0xFB, 0xED, 0x4D});  // EI; RETI
  m.bus.Load(0x1000, {0x3C, 0x3C});        // INC A; INC A
  m.cpu.PC = 0x1000;
  m.cpu.A = 0;
  m.cpu.Step();
  ASSERT_TRUE(m.cpu.IRQ(0xFF));
  m.cpu.Step();                   // EI
  EXPECT_FALSE(m.cpu.IRQ(0xFF));  // not before RETI has run
  m.cpu.Step();                   // RETI
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{0x1001});
  m.cpu.Step();
  EXPECT_EQ(m.cpu.A, 2);
  EXPECT_TRUE(m.cpu.IRQ(0xFF));
}

}  // namespace
}  // namespace z80test
