// The exact sequence of bus transactions an instruction makes. Memory-mapped
// hardware on the board sees these one by one (a read can be a latch, a write
// can be a command), so the order, the count and the 16-bit port addresses
// all matter.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace z80test {
namespace {

struct OrderCase {
  const char* name = "";
  std::vector<uint8_t> code = {};
  Regs before = {};
  Pokes mem = {};
  std::vector<Access> log = {};
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

const std::vector<OrderCase> kOrder = {
    {.name = "ExSpHl",
     .code = {0xE3},
     .before = {.H = 0xAB, .L = 0xCD, .SP = 0x8000},
     .mem = {{0x8000, 0x34}, {0x8001, 0x12}},
     .log = {Rd(0, 0xE3), Rd(0x8000, 0x34), Rd(0x8001, 0x12), Wr(0x8000, 0xCD), Wr(0x8001, 0xAB)}},
    {.name = "ExSpIxAtTop",
     .code = {0xDD, 0xE3},
     .before = {.IX = 0xABCD, .SP = 0xFFFF},
     .mem = {{0xFFFF, 0x34}},
     .log = {Rd(0, 0xDD), Rd(1, 0xE3), Rd(0xFFFF, 0x34), Rd(0x0000, 0xDD), Wr(0xFFFF, 0xCD), Wr(0x0000, 0xAB)}},
    {.name = "PushHighFirst",
     .code = {0xC5},
     .before = {.B = 0x12, .C = 0x34, .SP = 0x8000},
     .log = {Rd(0, 0xC5), Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)}},
    {.name = "PushAf",
     .code = {0xF5},
     .before = {.A = 0x12, .F = 0x34, .SP = 0x8000},
     .log = {Rd(0, 0xF5), Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34)}},
    {.name = "PopLowFirst",
     .code = {0xE1},
     .before = {.SP = 0x8000},
     .mem = {{0x8000, 0x34}, {0x8001, 0x12}},
     .log = {Rd(0, 0xE1), Rd(0x8000, 0x34), Rd(0x8001, 0x12)}},
    {.name = "Call",
     .code = {0xCD, 0x34, 0x12},
     .before = {.SP = 0x8000},
     .log = {Rd(0, 0xCD), Rd(1, 0x34), Rd(2, 0x12), Wr(0x7FFF, 0x00), Wr(0x7FFE, 0x03)}},
    {.name = "CallNotTakenReadsOperand",
     .code = {0xC4, 0x34, 0x12},
     .before = {.F = 0x40, .SP = 0x8000},
     .log = {Rd(0, 0xC4), Rd(1, 0x34), Rd(2, 0x12)}},
    {.name = "JpNotTakenReadsOperand",
     .code = {0xDA, 0x34, 0x12},
     .before = {.F = 0x00},
     .log = {Rd(0, 0xDA), Rd(1, 0x34), Rd(2, 0x12)}},
    {.name = "JrNotTakenReadsOperand", .code = {0x28, 0x10}, .before = {.F = 0x00}, .log = {Rd(0, 0x28), Rd(1, 0x10)}},
    {.name = "RetNotTakenReadsNothing", .code = {0xC8}, .before = {.F = 0x00}, .log = {Rd(0, 0xC8)}},
    {.name = "Rst", .code = {0xFF}, .before = {.SP = 0x8000}, .log = {Rd(0, 0xFF), Wr(0x7FFF, 0x00), Wr(0x7FFE, 0x01)}},
    {.name = "LdIxDN",
     .code = {0xDD, 0x36, 0x05, 0x42},
     .before = {.IX = 0x4000},
     .log = {Rd(0, 0xDD), Rd(1, 0x36), Rd(2, 0x05), Rd(3, 0x42), Wr(0x4005, 0x42)}},
    {.name = "LdIxDRealH",
     .code = {0xDD, 0x74, 0x05},
     .before = {.H = 0x77, .IX = 0x4000},
     .log = {Rd(0, 0xDD), Rd(1, 0x74), Rd(2, 0x05), Wr(0x4005, 0x77)}},
    {.name = "IncMemReadOnceWriteOnce",
     .code = {0x34},
     .before = {.H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x41}},
     .log = {Rd(0, 0x34), Rd(0x4000, 0x41), Wr(0x4000, 0x42)}},
    {.name = "DecIxD",
     .code = {0xDD, 0x35, 0xFF},
     .before = {.IX = 0x4001},
     .mem = {{0x4000, 0x41}},
     .log = {Rd(0, 0xDD), Rd(1, 0x35), Rd(2, 0xFF), Rd(0x4000, 0x41), Wr(0x4000, 0x40)}},
    {.name = "CbMemReadOnceWriteOnce",
     .code = {0xCB, 0x06},
     .before = {.H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x80}},
     .log = {Rd(0, 0xCB), Rd(1, 0x06), Rd(0x4000, 0x80), Wr(0x4000, 0x01)}},
    {.name = "CbBitMemReadsOnly",
     .code = {0xCB, 0x46},
     .before = {.H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x80}},
     .log = {Rd(0, 0xCB), Rd(1, 0x46), Rd(0x4000, 0x80)}},
    {.name = "IndexedCbWithCopy",
     .code = {0xFD, 0xCB, 0x05, 0xC0},  // SET 0,(IY+5),B
     .before = {.IY = 0x4000},
     .mem = {{0x4005, 0x80}},
     .log = {Rd(0, 0xFD), Rd(1, 0xCB), Rd(2, 0x05), Rd(3, 0xC0), Rd(0x4005, 0x80), Wr(0x4005, 0x81)}},
    {.name = "IndexedBitReadsOnly",
     .code = {0xDD, 0xCB, 0xFB, 0x4E},
     .before = {.IX = 0x4005},
     .mem = {{0x4000, 0x80}},
     .log = {Rd(0, 0xDD), Rd(1, 0xCB), Rd(2, 0xFB), Rd(3, 0x4E), Rd(0x4000, 0x80)}},
    {.name = "LdNnHlLowFirst",
     .code = {0x22, 0x00, 0x40},
     .before = {.H = 0x12, .L = 0x34},
     .log = {Rd(0, 0x22), Rd(1, 0x00), Rd(2, 0x40), Wr(0x4000, 0x34), Wr(0x4001, 0x12)}},
    {.name = "EdLdNnBcLowFirst",
     .code = {0xED, 0x43, 0x00, 0x40},
     .before = {.B = 0x12, .C = 0x34},
     .log = {Rd(0, 0xED), Rd(1, 0x43), Rd(2, 0x00), Rd(3, 0x40), Wr(0x4000, 0x34), Wr(0x4001, 0x12)}},
    {.name = "EdLdNnSpAtTop",
     .code = {0xED, 0x73, 0xFF, 0xFF},
     .before = {.SP = 0x1234},
     .log = {Rd(0, 0xED), Rd(1, 0x73), Rd(2, 0xFF), Rd(3, 0xFF), Wr(0xFFFF, 0x34), Wr(0x0000, 0x12)}},
    {.name = "LdHlNnLowFirst",
     .code = {0x2A, 0x00, 0x40},
     .mem = {{0x4000, 0x34}, {0x4001, 0x12}},
     .log = {Rd(0, 0x2A), Rd(1, 0x00), Rd(2, 0x40), Rd(0x4000, 0x34), Rd(0x4001, 0x12)}},
    {.name = "InAN", .code = {0xDB, 0x10}, .before = {.A = 0x12}, .log = {Rd(0, 0xDB), Rd(1, 0x10), Inp(0x1210, 0x00)}},
    {.name = "OutNA",
     .code = {0xD3, 0x10},
     .before = {.A = 0x12},
     .log = {Rd(0, 0xD3), Rd(1, 0x10), Outp(0x1210, 0x12)}},
    {.name = "OutCZero",
     .code = {0xED, 0x71},
     .before = {.B = 0x12, .C = 0x34},
     .log = {Rd(0, 0xED), Rd(1, 0x71), Outp(0x1234, 0x00)}},
    {.name = "Rrd",
     .code = {0xED, 0x67},
     .before = {.A = 0x12, .H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x34}},
     .log = {Rd(0, 0xED), Rd(1, 0x67), Rd(0x4000, 0x34), Wr(0x4000, 0x23)}},
    {.name = "Ldi",
     .code = {0xED, 0xA0},
     .before = {.B = 0, .C = 1, .D = 0x50, .E = 0x00, .H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x5A}},
     .log = {Rd(0, 0xED), Rd(1, 0xA0), Rd(0x4000, 0x5A), Wr(0x5000, 0x5A)}},
    {.name = "Ini",
     .code = {0xED, 0xA2},
     .before = {.B = 0x02, .C = 0x10, .H = 0x40, .L = 0x00},
     .log = {Rd(0, 0xED), Rd(1, 0xA2), Inp(0x0210, 0x00), Wr(0x4000, 0x00)}},
    {.name = "Outi",
     .code = {0xED, 0xA3},
     .before = {.B = 0x02, .C = 0x10, .H = 0x40, .L = 0x00},
     .mem = {{0x4000, 0x5A}},
     .log = {Rd(0, 0xED), Rd(1, 0xA3), Rd(0x4000, 0x5A), Outp(0x0110, 0x5A)}},
    {.name = "UndefinedDdFallsBack",
     .code = {0xDD, 0x7A},  // LD A,D
     .log = {Rd(0, 0xDD), Rd(1, 0x7A)}},
};

class BusOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(BusOrder, Sequence) {
  const OrderCase& c = GetParam();
  Machine m;
  m.bus.Load(0, c.code);
  for (auto [addr, v] : c.mem) m.bus.mem[addr] = v;
  Apply(m.cpu, c.before);
  m.cpu.Step();
  EXPECT_EQ(m.bus.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Z80, BusOrder, ::testing::ValuesIn(kOrder), CaseName());

TEST(BusOrder, InterruptPushThenVector) {
  Machine m;
  m.cpu.IM = 2, m.cpu.I = 0x40, m.cpu.SP = 0x8000, m.cpu.PC = 0x1234;
  m.cpu.IFF1 = m.cpu.IFF2 = true;
  m.bus.mem[0x40FE] = 0x00;
  m.bus.mem[0x40FF] = 0x50;
  ASSERT_TRUE(m.cpu.IRQ(0xFE));
  EXPECT_EQ(m.bus.log, (std::vector<Access>{Wr(0x7FFF, 0x12), Wr(0x7FFE, 0x34), Rd(0x40FE, 0x00), Rd(0x40FF, 0x50)}));
  EXPECT_EQ(Hex{m.cpu.PC}, Hex{0x5000});
}

}  // namespace
}  // namespace z80test
