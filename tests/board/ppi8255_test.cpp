#include "board/ppi8255.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace board {
namespace {

// Fixed external levels on all three ports and a log of what the PPI told
// its wiring.
struct Fixed : Ppi8255::Ports {
  std::array<uint8_t, 3> Levels;
  std::vector<std::pair<int, uint8_t>> Told;
  int Reads = 0;

  explicit Fixed(std::array<uint8_t, 3> levels = {0x11, 0x22, 0xA5}) : Levels(levels) {}
  uint8_t ReadPort(int port) override {
    Reads++;
    return Levels[port];
  }
  void PortWritten(int port, uint8_t value) override { Told.emplace_back(port, value); }
};

// A PPI wired to fixed levels.
struct Wired {
  Fixed Ports;
  Ppi8255 Ppi{&Ports};
};

TEST(Ppi8255, ResetMakesEveryPortAnInputAndClearsLatchesSilently) {
  Wired w;
  w.Ppi.Write(3, 0x80);
  w.Ppi.Write(1, 0x77);
  w.Ports.Told.clear();
  w.Ppi.Reset();
  EXPECT_TRUE(w.Ppi.State.InputA && w.Ppi.State.InputB && w.Ppi.State.InputCHigh && w.Ppi.State.InputCLow);
  EXPECT_EQ(w.Ppi.State.Latch, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_TRUE(w.Ports.Told.empty());
  EXPECT_EQ(w.Ppi.Read(0), 0x11);
  EXPECT_EQ(w.Ppi.Read(1), 0x22);
  EXPECT_EQ(w.Ppi.Read(2), 0xA5);
  EXPECT_EQ(w.Ppi.Read(3), 0xFF);
}

TEST(Ppi8255, UnwiredPortsReadHigh) {
  Ppi8255 p;
  for (uint8_t reg = 0; reg < 8; reg++) EXPECT_EQ(p.Read(reg), 0xFF) << int(reg);
  p.Write(0, 0x12);  // nothing wired: nothing to tell
  EXPECT_EQ(p.State.Latch[0], 0x12);
}

// Reads after a control word and a write to every port: output groups give
// back their latch, input groups the external level. Port C's halves are
// chosen separately.
TEST(Ppi8255, ReadsFollowDirections) {
  struct Case {
    uint8_t Control;
    uint8_t A, B, C;
  };
  // Written values: A 0x5A, B 0x5B, C 0x03. External: A 0x11, B 0x22, C 0xA5.
  const Case cases[] = {
      {0x80, 0x5A, 0x5B, 0x03},  // all outputs
      {0x9B, 0x11, 0x22, 0xA5},  // all inputs
      {0x90, 0x11, 0x5B, 0x03},  // A in
      {0x82, 0x5A, 0x22, 0x03},  // B in
      {0x88, 0x5A, 0x5B, 0xA3},  // C upper in, lower out
      {0x81, 0x5A, 0x5B, 0x05},  // C lower in, upper out
  };
  for (const Case& tc : cases) {
    Wired w;
    w.Ppi.Write(3, tc.Control);
    w.Ppi.Write(0, 0x5A);
    w.Ppi.Write(1, 0x5B);
    w.Ppi.Write(2, 0x03);
    EXPECT_EQ(w.Ppi.Read(0), tc.A) << std::hex << int(tc.Control);
    EXPECT_EQ(w.Ppi.Read(1), tc.B) << std::hex << int(tc.Control);
    EXPECT_EQ(w.Ppi.Read(2), tc.C) << std::hex << int(tc.Control);
    // Register numbers are taken modulo 4.
    EXPECT_EQ(w.Ppi.Read(5), tc.B);
  }
}

TEST(Ppi8255, PortCIsSampledWhateverItsDirection) {
  Fixed ports({0xFF, 0xFF, 0xFF});
  Ppi8255 p(&ports);
  p.Write(3, 0x80);
  EXPECT_EQ(p.Read(2), 0x00);
  EXPECT_EQ(ports.Reads, 1);
}

// What the listeners hear: input groups present 1s, as undriven pulled-up
// lines would.
TEST(Ppi8255, ListenersHearWhatThePortDrives) {
  struct Case {
    std::string Name;
    std::vector<std::pair<uint8_t, uint8_t>> Writes;  // (register, data)
    std::vector<std::pair<int, uint8_t>> Told;
  };
  const Case cases[] = {
      {"mode set tells every port, latches cleared", {{3, 0x80}}, {{0, 0x00}, {1, 0x00}, {2, 0x00}}},
      {"mode set with inputs tells 0xFF", {{3, 0x9B}}, {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}}},
      {"write to an input port latches but presents 0xFF", {{0, 0x42}}, {{0, 0xFF}}},
      {"write to an output port", {{3, 0x80}, {1, 0x42}}, {{0, 0}, {1, 0}, {2, 0}, {1, 0x42}}},
      {"port C split, upper half input", {{3, 0x88}, {2, 0x03}}, {{0, 0}, {1, 0}, {2, 0xF0}, {2, 0xF3}}},
      {"port C split, lower half input", {{3, 0x81}, {2, 0x30}}, {{0, 0}, {1, 0}, {2, 0x0F}, {2, 0x3F}}},
      {"bit set 7", {{3, 0x80}, {3, 0x0F}}, {{0, 0}, {1, 0}, {2, 0}, {2, 0x80}}},
      {"bit set then reset 7", {{3, 0x80}, {3, 0x0F}, {3, 0x0E}}, {{0, 0}, {1, 0}, {2, 0}, {2, 0x80}, {2, 0x00}}},
      {"bit set on an input half still tells the pull-ups", {{3, 0x0B}}, {{2, 0xFF}}},
  };
  for (const Case& tc : cases) {
    Wired w;
    for (auto [reg, data] : tc.Writes) w.Ppi.Write(reg, data);
    EXPECT_EQ(w.Ports.Told, tc.Told) << tc.Name;
  }
}

TEST(Ppi8255, ModeSetIgnoresModeBitsAndClearsLatches) {
  Wired w;
  w.Ppi.Write(3, 0x80);
  w.Ppi.Write(0, 0x12);
  w.Ppi.Write(2, 0x34);
  // 0xE4: mode 2 on group A, mode 1 on group B, all outputs: treated as basic I/O.
  w.Ppi.Write(3, 0xE4);
  EXPECT_FALSE(w.Ppi.State.InputA || w.Ppi.State.InputB || w.Ppi.State.InputCHigh || w.Ppi.State.InputCLow);
  EXPECT_EQ(w.Ppi.State.Latch, (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(w.Ppi.Read(0), 0x00);
}

TEST(Ppi8255, BitSetResetTouchesOnlyItsBit) {
  Ppi8255 p;
  p.Write(3, 0x80);
  p.Write(2, 0x5A);
  p.Write(3, 0x01);  // set bit 0
  EXPECT_EQ(p.State.Latch[2], 0x5B);
  p.Write(3, 0x08);  // reset bit 4
  EXPECT_EQ(p.State.Latch[2], 0x4B);
  EXPECT_FALSE(p.State.InputA || p.State.InputB || p.State.InputCHigh || p.State.InputCLow);  // directions untouched
}

}  // namespace
}  // namespace board
