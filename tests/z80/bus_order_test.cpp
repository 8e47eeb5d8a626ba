// The exact sequence of bus transactions an instruction makes. Memory-mapped
// hardware on the board sees these one by one (a read can be a latch, a write
// can be a command), so the order, the count and the 16-bit port addresses
// all matter.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

// One instruction, the state it starts from and the bus traffic it must cause. The defaults let a
// row name only the fields that matter to it.
struct OrderCase {
  // Test names must be unique within the suite and made of letters, digits and underscores, or
  // GoogleTest rejects them.
  const char* Name = "";
  std::vector<uint8_t> Code = {};
  Regs Before = {};
  // Poked after Code is loaded, so an entry at an address the code occupies would replace that
  // byte.
  Pokes Mem = {};
  // The complete expected log, opcode and operand fetches included. A conditional jump or call
  // that isn't taken still lists its operand reads, while a RET that isn't taken lists just its
  // opcode.
  std::vector<Access> Log = {};
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase; failures then show the name instead of a dump of the object's bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.Name; }

// Some rows hinge on address arithmetic. In ExSpIxAtTop the high byte lies at 0xFFFF + 1, which
// wraps to 0x0000, so the read returns the instruction's own 0xDD and the write then replaces it.
// Displacements are signed: 0xFF in DecIxD is -1, giving 0x4001 - 1 = 0x4000, and 0xFB in
// IndexedBitReadsOnly is -5. Ini puts B on the port address before the decrement (0x0210), Outi
// after it (0x0110). Rrd moves the low digit of A (2) above the old high digit of memory (3), so
// 0x23 is written.
const std::vector<OrderCase> kOrder = {
    {.Name = "ExSpHl",
     .Code = {0xE3},
     .Before = {.H = 0xAB, .L = 0xCD, .SP = 0x8000},
     .Mem = {{0x8000, 0x34}, {0x8001, 0x12}},
     .Log = {Rd(0, 0xE3), Rd(0x8000, 0x34), Rd(0x8001, 0x12), Wr(0x8000, 0xCD), Wr(0x8001, 0xAB)}},
    {.Name = "ExSpIxAtTop",
     .Code = {0xDD, 0xE3},
     .Before = {.IX = 0xABCD, .SP = 0xFFFF},
     .Mem = {{0xFFFF, 0x34}},
     .Log = {Rd(0, 0xDD), Rd(1, 0xE3), Rd(0xFFFF, 0x34), Rd(0x0000, 0xDD), Wr(0xFFFF, 0xCD), Wr(0x0000, 0xAB)}},
    {.Name = "PushHighFirst",
     .Code = {0xC5},
     .Before = {.B = 0x12, .C = 0x34, .SP = 0x8000},
     .Log = {Rd(0, 0xC5), Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)}},
    {.Name = "PushAf",
     .Code = {0xF5},
     .Before = {.A = 0x12, .F = 0x34, .SP = 0x8000},
     .Log = {Rd(0, 0xF5), Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)}},
    {.Name = "PopLowFirst",
     .Code = {0xE1},
     .Before = {.SP = 0x8000},
     .Mem = {{0x8000, 0x34}, {0x8001, 0x12}},
     .Log = {Rd(0, 0xE1), Rd(0x8000, 0x34), Rd(0x8001, 0x12)}},
    {.Name = "Call",
     .Code = {0xCD, 0x34, 0x12},
     .Before = {.SP = 0x8000},
     .Log = {Rd(0, 0xCD), Rd(1, 0x34), Rd(2, 0x12), Wr(0x7FFF, 0x00), Wr(0x7FFE, 0x03)}},
    {.Name = "CallNotTakenReadsOperand",
     .Code = {0xC4, 0x34, 0x12},
     .Before = {.F = 0x40, .SP = 0x8000},
     .Log = {Rd(0, 0xC4), Rd(1, 0x34), Rd(2, 0x12)}},
    {.Name = "JpNotTakenReadsOperand",
     .Code = {0xDA, 0x34, 0x12},
     .Before = {.F = 0x00},
     .Log = {Rd(0, 0xDA), Rd(1, 0x34), Rd(2, 0x12)}},
    {.Name = "JrNotTakenReadsOperand", .Code = {0x28, 0x10}, .Before = {.F = 0x00}, .Log = {Rd(0, 0x28), Rd(1, 0x10)}},
    {.Name = "RetNotTakenReadsNothing", .Code = {0xC8}, .Before = {.F = 0x00}, .Log = {Rd(0, 0xC8)}},
    {.Name = "Rst", .Code = {0xFF}, .Before = {.SP = 0x8000}, .Log = {Rd(0, 0xFF), Wr(0x7FFF, 0x00), Wr(0x7FFE, 0x01)}},
    {.Name = "LdIxDN",
     .Code = {0xDD, 0x36, 0x05, 0x42},
     .Before = {.IX = 0x4000},
     .Log = {Rd(0, 0xDD), Rd(1, 0x36), Rd(2, 0x05), Rd(3, 0x42), Wr(0x4005, 0x42)}},
    {.Name = "LdIxDRealH",
     .Code = {0xDD, 0x74, 0x05},
     .Before = {.H = 0x77, .IX = 0x4000},
     .Log = {Rd(0, 0xDD), Rd(1, 0x74), Rd(2, 0x05), Wr(0x4005, 0x77)}},
    {.Name = "IncMemReadOnceWriteOnce",
     .Code = {0x34},
     .Before = {.H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x41}},
     .Log = {Rd(0, 0x34), Rd(0x4000, 0x41), Wr(0x4000, 0x42)}},
    {.Name = "DecIxD",
     .Code = {0xDD, 0x35, 0xFF},
     .Before = {.IX = 0x4001},
     .Mem = {{0x4000, 0x41}},
     .Log = {Rd(0, 0xDD), Rd(1, 0x35), Rd(2, 0xFF), Rd(0x4000, 0x41), Wr(0x4000, 0x40)}},
    {.Name = "CbMemReadOnceWriteOnce",
     .Code = {0xCB, 0x06},
     .Before = {.H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x80}},
     .Log = {Rd(0, 0xCB), Rd(1, 0x06), Rd(0x4000, 0x80), Wr(0x4000, 0x01)}},
    {.Name = "CbBitMemReadsOnly",
     .Code = {0xCB, 0x46},
     .Before = {.H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x80}},
     .Log = {Rd(0, 0xCB), Rd(1, 0x46), Rd(0x4000, 0x80)}},
    {.Name = "IndexedCbWithCopy",
     .Code = {0xFD, 0xCB, 0x05, 0xC0},  // SET 0,(IY+5),B
     .Before = {.IY = 0x4000},
     .Mem = {{0x4005, 0x80}},
     .Log = {Rd(0, 0xFD), Rd(1, 0xCB), Rd(2, 0x05), Rd(3, 0xC0), Rd(0x4005, 0x80), Wr(0x4005, 0x81)}},
    {.Name = "IndexedBitReadsOnly",
     .Code = {0xDD, 0xCB, 0xFB, 0x4E},
     .Before = {.IX = 0x4005},
     .Mem = {{0x4000, 0x80}},
     .Log = {Rd(0, 0xDD), Rd(1, 0xCB), Rd(2, 0xFB), Rd(3, 0x4E), Rd(0x4000, 0x80)}},
    {.Name = "LdNnHlLowFirst",
     .Code = {0x22, 0x00, 0x40},
     .Before = {.H = 0x12, .L = 0x34},
     .Log = {Rd(0, 0x22), Rd(1, 0x00), Rd(2, 0x40), Wr(0x4000, 0x34), Wr(0x4001, 0x12)}},
    {.Name = "EdLdNnBcLowFirst",
     .Code = {0xED, 0x43, 0x00, 0x40},
     .Before = {.B = 0x12, .C = 0x34},
     .Log = {Rd(0, 0xED), Rd(1, 0x43), Rd(2, 0x00), Rd(3, 0x40), Wr(0x4000, 0x34), Wr(0x4001, 0x12)}},
    {.Name = "EdLdNnSpAtTop",
     .Code = {0xED, 0x73, 0xFF, 0xFF},
     .Before = {.SP = 0x1234},
     .Log = {Rd(0, 0xED), Rd(1, 0x73), Rd(2, 0xFF), Rd(3, 0xFF), Wr(0xFFFF, 0x34), Wr(0x0000, 0x12)}},
    {.Name = "LdHlNnLowFirst",
     .Code = {0x2A, 0x00, 0x40},
     .Mem = {{0x4000, 0x34}, {0x4001, 0x12}},
     .Log = {Rd(0, 0x2A), Rd(1, 0x00), Rd(2, 0x40), Rd(0x4000, 0x34), Rd(0x4001, 0x12)}},
    {.Name = "InAN", .Code = {0xDB, 0x10}, .Before = {.A = 0x12}, .Log = {Rd(0, 0xDB), Rd(1, 0x10), Inp(0x1210, 0x00)}},
    {.Name = "OutNA",
     .Code = {0xD3, 0x10},
     .Before = {.A = 0x12},
     .Log = {Rd(0, 0xD3), Rd(1, 0x10), Outp(0x1210, 0x12)}},
    {.Name = "OutCZero",
     .Code = {0xED, 0x71},
     .Before = {.B = 0x12, .C = 0x34},
     .Log = {Rd(0, 0xED), Rd(1, 0x71), Outp(0x1234, 0x00)}},
    {.Name = "Rrd",
     .Code = {0xED, 0x67},
     .Before = {.A = 0x12, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x34}},
     .Log = {Rd(0, 0xED), Rd(1, 0x67), Rd(0x4000, 0x34), Wr(0x4000, 0x23)}},
    {.Name = "Ldi",
     .Code = {0xED, 0xA0},
     .Before = {.B = 0, .C = 1, .D = 0x50, .E = 0x00, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x5A}},
     .Log = {Rd(0, 0xED), Rd(1, 0xA0), Rd(0x4000, 0x5A), Wr(0x5000, 0x5A)}},
    {.Name = "Ini",
     .Code = {0xED, 0xA2},
     .Before = {.B = 0x02, .C = 0x10, .H = 0x40, .L = 0x00},
     .Log = {Rd(0, 0xED), Rd(1, 0xA2), Inp(0x0210, 0x00), Wr(0x4000, 0x00)}},
    {.Name = "Outi",
     .Code = {0xED, 0xA3},
     .Before = {.B = 0x02, .C = 0x10, .H = 0x40, .L = 0x00},
     .Mem = {{0x4000, 0x5A}},
     .Log = {Rd(0, 0xED), Rd(1, 0xA3), Rd(0x4000, 0x5A), Outp(0x0110, 0x5A)}},
    {.Name = "UndefinedDdFallsBack",
     .Code = {0xDD, 0x7A},  // LD A,D
     .Log = {Rd(0, 0xDD), Rd(1, 0x7A)}},
};

// Holds no state; it only ties the parameter type to the suite. The instantiation prefix makes
// these tests part of Z80/BusOrder, which keeps them apart from the plain BusOrder test below.
class BusOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(BusOrder, Sequence) {
  const OrderCase& c = GetParam();
  Machine m;
  // The whole log is compared at the end, so setting up memory must leave no entries in it.
  m.bus.Load(0, c.Code);
  for (auto [addr, v] : c.Mem) m.bus.Mem[addr] = v;
  Apply(m.Cpu, c.Before);
  // A single Step has to cover prefix, opcode, operands and data accesses, since a row such as
  // LdIxDN expects all of them in its log.
  m.Cpu.Step();
  // Vector equality fails on an extra, missing or reordered access as well as on a wrong address
  // or value.
  EXPECT_EQ(m.bus.Log, c.Log);
}

INSTANTIATE_TEST_SUITE_P(Z80, BusOrder, ::testing::ValuesIn(kOrder), CaseName());

// Accepts an interrupt in mode 2 without any Step, so the log holds only the acknowledge traffic:
// the return address pushed high byte first, then the handler's address read low byte first.
TEST(BusOrder, InterruptPushThenVector) {
  Machine m;
  m.Cpu.IM = 2, m.Cpu.I = 0x40, m.Cpu.SP = 0x8000, m.Cpu.PC = 0x1234;
  // A maskable interrupt is accepted only while IFF1 is set; otherwise IRQ would refuse and
  // nothing would be pushed.
  m.Cpu.IFF1 = m.Cpu.IFF2 = true;
  // The pointer is stored low byte first, so 0x00 here and 0x50 in the next byte make 0x5000.
  m.bus.Mem[0x40FE] = 0x00;
  m.bus.Mem[0x40FF] = 0x50;
  // Stops here on a refusal, because the log and PC checks below mean nothing unless the interrupt
  // was taken.
  ASSERT_TRUE(m.Cpu.IRQ(0xFE));
  EXPECT_EQ(m.bus.Log, (std::vector<Access>{Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34), Rd(0x40FE, 0x00), Rd(0x40FF, 0x50)}));
  EXPECT_EQ(Hex{m.Cpu.PC}, Hex{0x5000});
}

}  // namespace
}  // namespace z80test
