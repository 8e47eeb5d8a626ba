// A breakpoint condition as any text at all: it compiles, or is refused with
// a message that says where; what compiles keeps its text and evaluates,
// on a fixed machine, to the same value every time.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "debug/expression.h"
#include "debug/registers.h"
#include "debug/symbols.h"
#include "z80/cpu.h"

namespace {

struct FixedMachine final : debug::Machine {
  z80::CpuState Cpu;
  std::array<uint8_t, 0x10000> Memory{};

  FixedMachine() {
    Cpu.A = 0x3F, Cpu.F = 0x44, Cpu.B = 0x12, Cpu.C = 0x34, Cpu.H = 0x40, Cpu.L = 0x00, Cpu.A_ = 0x01;
    Cpu.IX = 0x5000, Cpu.IY = 0xFFFF, Cpu.SP = 0x47F0, Cpu.PC = 0x0066, Cpu.IFF1 = true, Cpu.IM = 1;
    for (size_t i = 0; i < Memory.size(); i++) Memory[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  }
  uint32_t Get(debug::Register reg) const override { return debug::ReadRegister(Cpu, reg); }
  uint8_t Peek(uint16_t address) const override { return Memory[address]; }
};

debug::Symbols SomeSymbols() {
  debug::Symbols symbols;
  (void)symbols.Add("nmi", 0x0066);
  (void)symbols.Add("nmi_handler", 0x0123);
  (void)symbols.Add("add", 0x4000);
  (void)symbols.Add("Main.Loop", 0x0200);
  return symbols;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FixedMachine machine;
  static const debug::Symbols symbols = SomeSymbols();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto expression = debug::Expression::Compile(text, &symbols);
  if (!expression) {
    const std::string& message = expression.error().Message;
    if (message.find(" at column ") == std::string::npos && !message.starts_with("expression longer than")) {
      std::abort();
    }
    return 0;
  }
  if (expression->Text() != text) std::abort();
  const uint32_t value = expression->Evaluate(machine);
  if (expression->Evaluate(machine) != value || expression->Holds(machine) != (value != 0)) std::abort();
  return 0;
}
