// The Z80 on arbitrary code, with maskable and non-maskable interrupts offered
// between instructions at points the input chooses.
//
// Input: a count k (the first byte modulo 9), then k interrupts of 4 bytes
// each: the step before which it is offered (16 bits, little-endian), its kind
// (bit 0 set: NMI, else a maskable interrupt) and the byte on the data bus for
// a maskable one; then the memory image from address 0x0000.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "z80/cpu.h"

namespace {

constexpr int kSteps = 8192;

struct Event {
  int step;
  bool nmi;
  uint8_t data;
};

// 64 KiB of RAM; port reads give a byte made from the port address, so that IN
// sees varied data, and writes to ports are dropped.
class FlatBus : public z80::Bus {
 public:
  std::array<uint8_t, 65536> mem{};
  uint8_t Read(uint16_t addr) override { return mem[addr]; }
  void Write(uint16_t addr, uint8_t value) override { mem[addr] = value; }
  uint8_t In(uint16_t port) override { return static_cast<uint8_t>(port ^ (port >> 8) ^ 0x5A); }
  void Out(uint16_t, uint8_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FlatBus bus;
  if (size == 0) return 0;
  size_t at = 0;
  const int k = data[at++] % 9;
  std::array<Event, 8> events{};
  int n = 0;
  for (; n < k && at + 4 <= size; n++, at += 4) {
    events[n] = {static_cast<int>((data[at] | data[at + 1] << 8) % kSteps), (data[at + 2] & 1) != 0, data[at + 3]};
  }

  bus.mem.fill(0);
  std::memcpy(bus.mem.data(), data + at, std::min(size - at, bus.mem.size()));

  z80::CPU cpu;
  cpu.bus = &bus;
  cpu.Reset();
  for (int step = 0; step < kSteps; step++) {
    for (int i = 0; i < n; i++) {
      if (events[i].step != step) continue;
      if (events[i].nmi) {
        cpu.NMI();
      } else {
        cpu.IRQ(events[i].data);
      }
    }
    const uint64_t before = cpu.Cycles;
    const int t = cpu.Step();
    // Every step takes time, and Cycles counts exactly what Step reports.
    if (t <= 0 || cpu.Cycles != before + static_cast<uint64_t>(t)) std::abort();
  }
  return 0;
}
