#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rig.h"

namespace board {
namespace {

using testing::Rig;

TEST(MainBus, ReadsDecodeRomRamMirrorsAndOpenSpace) {
  Rig r;
  r.Board->Rom.Main[0x0000] = 0x18;
  r.Board->Rom.Main[0x3FFF] = 0xC3;
  r.Board->Ram[0x005] = 0x11;
  r.Board->Ram[0x7FF] = 0x12;
  r.Board->VideoRam[0x005] = 0x21;
  r.Board->VideoRam[0x3FF] = 0x22;
  r.Board->ObjectRam[0x23] = 0x31;
  r.Board->ObjectRam[0xFF] = 0x32;
  struct Case {
    uint16_t Addr;
    uint8_t Want;
  };
  const Case cases[] = {
      {0x0000, 0x18}, {0x3FFF, 0xC3},                  // ROM
      {0x4005, 0x11}, {0x47FF, 0x12},                  // work RAM
      {0x4805, 0x21}, {0x4C05, 0x21}, {0x4FFF, 0x22},  // video RAM, 1 KB twice
      {0x5023, 0x31}, {0x5123, 0x31}, {0x5723, 0x31},  // object RAM, 256 bytes eight times
      {0x57FF, 0x32},                                  //
      {0x5800, 0xFF}, {0x6000, 0xFF}, {0x6801, 0xFF},  // open space and the write-only latches
      {0x7000, 0xFF}, {0x7FFF, 0xFF},                  //
      {0x8000, 0xFF}, {0xFC00, 0xFF},                  // neither PPI selected
  };
  for (const Case& tc : cases) EXPECT_EQ(r.Board->MainMap.Read(tc.Addr), tc.Want) << std::hex << tc.Addr;
}

TEST(MainBus, WritesLandInTheirRamAndNeverInRom) {
  Rig r;
  const uint8_t before = r.Board->Rom.Main[0x1234];
  r.Board->MainMap.Write(0x1234, uint8_t(~before));
  EXPECT_EQ(r.Board->Rom.Main[0x1234], before);
  r.Board->MainMap.Write(0x47FF, 0x01);
  r.Board->MainMap.Write(0x4C05, 0x02);
  r.Board->MainMap.Write(0x5123, 0x03);
  EXPECT_EQ(r.Board->Ram[0x7FF], 0x01);
  EXPECT_EQ(r.Board->VideoRam[0x005], 0x02);
  EXPECT_EQ(r.Board->ObjectRam[0x23], 0x03);
  // Open space swallows writes.
  r.Board->MainMap.Write(0x5800, 0x55);
  r.Board->MainMap.Write(0x7000, 0x55);
  EXPECT_EQ(r.Board->MainMap.Read(0x5800), 0xFF);
}

TEST(MainBus, LatchBlockDecodesAddressBitsZeroToTwoAndDataBitZero) {
  struct Case {
    std::string Name;
    uint16_t Addr;
    uint8_t Data;
    bool& (*Latch)(Board&);
    bool Want;
  };
  const Case cases[] = {
      {"NMI enable through a mirror", 0x6FF9, 0x01, [](Board& b) -> bool& { return b.NmiEnable; }, true},
      {"only data bit 0 counts", 0x6801, 0x02, [](Board& b) -> bool& { return b.NmiEnable; }, false},
      {"blue background", 0x6803, 0xFF, [](Board& b) -> bool& { return b.Video.BlueOn; }, true},
      {"stars", 0x6804, 0x01, [](Board& b) -> bool& { return b.Video.StarsOn; }, true},
      {"flip x", 0x6806, 0x01, [](Board& b) -> bool& { return b.Video.FlipX; }, true},
      {"flip y", 0x6807, 0x01, [](Board& b) -> bool& { return b.Video.FlipY; }, true},
  };
  for (const Case& tc : cases) {
    Rig r;
    tc.Latch(*r.Board) = !tc.Want;
    r.Board->MainMap.Write(tc.Addr, tc.Data);
    EXPECT_EQ(tc.Latch(*r.Board), tc.Want) << tc.Name;
  }
}

TEST(MainBus, UnusedLatchesChangeNothing) {
  for (uint16_t addr : {0x6800, 0x6802, 0x6805, 0x6FF8}) {
    Rig r;
    Board& b = *r.Board;
    b.MainMap.Write(addr, 0x01);
    EXPECT_FALSE(b.NmiEnable || b.Video.BlueOn || b.Video.StarsOn || b.Video.FlipX || b.Video.FlipY)
        << std::hex << addr;
  }
}

TEST(MainBus, BothPpisSelectedAndTogetherOnTheBus) {
  Rig r;
  Board& b = *r.Board;
  b.In1 = 0xF3;
  b.Dsw1 = 0x02;
  // PPI 1 port B as an output holding 0x0F.
  b.MainMap.Write(0x8203, 0x80);
  b.MainMap.Write(0x8201, 0x0F);
  EXPECT_EQ(b.MainMap.Read(0x8101), 0xF2);         // PPI 0 port B alone
  EXPECT_EQ(b.MainMap.Read(0x8201), 0x0F);         // PPI 1 port B alone
  EXPECT_EQ(b.MainMap.Read(0x8301), 0xF2 & 0x0F);  // both drive the bus
  EXPECT_EQ(b.MainMap.Read(0xFF05), 0xF2 & 0x0F);  // register from address bits 0-1

  // A write with both selected reaches PPI 0, then PPI 1.
  struct PortBLog : Ppi8255::Ports {
    std::string Name;
    std::vector<std::string>* Order;
    PortBLog(std::string name, std::vector<std::string>* order) : Name(std::move(name)), Order(order) {}
    void PortWritten(int port, uint8_t value) override {
      if (port == 1) Order->push_back(Name + ":" + std::to_string(value));
    }
  };
  std::vector<std::string> order;
  PortBLog log0("ppi0", &order), log1("ppi1", &order);
  b.Ppi = {Ppi8255(&log0), Ppi8255(&log1)};
  b.MainMap.Write(0x8303, 0x80);
  order.clear();
  b.MainMap.Write(0x8301, 0x42);
  EXPECT_EQ(order, (std::vector<std::string>{"ppi0:66", "ppi1:66"}));
  b.MainMap.Write(0x8001, 0x43);  // neither selected: dropped
  EXPECT_EQ(order.size(), 2u);
}

TEST(MainBus, IoSpaceIsEmpty) {
  Rig r;
  for (uint16_t port : {0x0000, 0x00FF, 0x8100, 0xFFFF}) {
    r.Board->MainMap.Out(port, 0x00);
    EXPECT_EQ(r.Board->MainMap.In(port), 0xFF);
  }
}

TEST(SoundBus, MemoryMap) {
  Rig r;
  Board& b = *r.Board;
  r.Board->Rom.Sound[0x1FFF] = 0x77;
  b.SoundMap.Write(0x0010, 0x55);  // ROM: ignored
  b.SoundMap.Write(0x83FF, 0x66);
  b.SoundMap.Write(0xA001, 0x67);  // 0xA001 AND 0x9000 = 0x8000: a RAM mirror
  struct Case {
    uint16_t Addr;
    uint8_t Want;
  };
  const Case cases[] = {
      {0x0010, 0x00}, {0x1FFF, 0x77},                  // ROM
      {0x2000, 0xFF}, {0x7FFF, 0xFF},                  // nothing
      {0x83FF, 0x66}, {0x8001, 0x67}, {0xE7FF, 0x66},  // RAM and mirrors
      {0x9000, 0xFF}, {0xFFFF, 0xFF},                  // the filter latch reads open bus
  };
  for (const Case& tc : cases) EXPECT_EQ(b.SoundMap.Read(tc.Addr), tc.Want) << std::hex << tc.Addr;
}

TEST(SoundBus, FilterLatchTakesTheAddressAfterCatchingUp) {
  Rig r;
  Board& b = *r.Board;
  b.Sound.Mixer.State.PendingCycles = 20;
  b.SoundMap.Write(0x9ABC, 0x00);
  EXPECT_EQ(b.Sound.Filter, 0xABC);
  EXPECT_EQ(b.Sound.Mixer.State.PendingCycles, 4);  // two steps ran under the old filter
  b.SoundMap.Write(0xF123, 0xFF);
  EXPECT_EQ(b.Sound.Filter, 0x123);
}

// Port bits 4-7 strobe the chips: 0x10 AY 1 address, 0x20 AY 1 data,
// 0x40 AY 0 address, 0x80 AY 0 data. An address strobe wins over the data
// strobe of the same chip.
TEST(SoundBus, OutDecodesChipStrobes) {
  struct Case {
    std::string Name;
    uint16_t Port;
    uint8_t Data;
    int Addr0, Addr1;      // address latches after the write (both start at 2)
    int Reg2of0, Reg2of1;  // register 2 of each chip after the write (both start at 0)
    bool CatchesUp;        // a register is written: the mixer runs its pending steps first
  };
  const Case cases[] = {
      {"AY 0 address only", 0xC0, 0x1F, 15, 2, 0, 0, false},
      {"AY 1 address only", 0x30, 0x05, 2, 5, 0, 0, false},
      {"AY 0 data", 0x80, 0x99, 2, 2, 0x99, 0, true},
      {"AY 1 data", 0x20, 0x98, 2, 2, 0, 0x98, true},
      {"both data", 0xA0, 0x97, 2, 2, 0x97, 0x97, true},
      {"both addresses", 0x50, 0x0C, 12, 12, 0, 0, false},
      {"AY 0 address, AY 1 data", 0x60, 0x0D, 13, 2, 0, 0x0D, true},
      {"no strobe", 0x0F, 0x96, 2, 2, 0, 0, false},
      {"high address byte ignored", 0xFF40, 0x03, 3, 2, 0, 0, false},
  };
  for (const Case& tc : cases) {
    Rig r;
    Board& b = *r.Board;
    b.Sound.Ay[0].Address(2);
    b.Sound.Ay[1].Address(2);
    b.Sound.Mixer.State.PendingCycles = 9;
    b.SoundMap.Out(tc.Port, tc.Data);
    EXPECT_EQ(b.Sound.Ay[0].State.Address, tc.Addr0) << tc.Name;
    EXPECT_EQ(b.Sound.Ay[1].State.Address, tc.Addr1) << tc.Name;
    EXPECT_EQ(b.Sound.Ay[0].State.Reg[2], tc.Reg2of0) << tc.Name;
    EXPECT_EQ(b.Sound.Ay[1].State.Reg[2], tc.Reg2of1) << tc.Name;
    EXPECT_EQ(b.Sound.Mixer.State.PendingCycles, tc.CatchesUp ? 1 : 9) << tc.Name;
  }
}

TEST(SoundBus, InReadsAyOneThenAndsAyZero) {
  Rig r;
  Board& b = *r.Board;
  b.Sound.Ay[0].Address(0);
  b.Sound.Ay[0].Write(0x3C);
  b.Sound.Ay[1].Address(0);
  b.Sound.Ay[1].Write(0x0F);
  b.Sound.Mixer.State.PendingCycles = 100;
  EXPECT_EQ(b.SoundMap.In(0x80), 0x3C);
  EXPECT_EQ(b.SoundMap.In(0x20), 0x0F);
  EXPECT_EQ(b.SoundMap.In(0xA0), 0x0C);
  EXPECT_EQ(b.SoundMap.In(0x40), 0xFF);               // an address strobe alone reads nothing
  EXPECT_EQ(b.Sound.Mixer.State.PendingCycles, 100);  // reads do not run the mixer
}

}  // namespace
}  // namespace board
