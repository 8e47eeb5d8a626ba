#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dipui/screen.h"

namespace dipui::testing {

// A stand-in for the board's switch bytes and the screen's owner that records
// what the screen did, in order.
struct Rig : ScreenHost {
  std::vector<uint8_t> Banks;
  std::vector<std::string> Calls;  // "set 0 01", "changed", "reset", "say MACHINE RESET"
  int Changed = 0;
  std::function<void()> OnReset;  // runs on a machine restart, after it is recorded
  dipui::Screen Screen;

  Rig(const SwitchTable& table, std::vector<uint8_t> initial) : Banks(std::move(initial)), Screen(table, this) {}
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  uint8_t ReadBank(int bank) override { return Banks.at(bank); }
  void WriteBank(int bank, uint8_t value) override {
    Banks.at(bank) = value;
    char buf[16];
    std::snprintf(buf, sizeof buf, "set %d %02X", bank, value);
    Calls.push_back(buf);
  }
  void SwitchesChanged() override {
    ++Changed;
    Calls.push_back("changed");
  }
  void ResetMachine() override {
    Calls.push_back("reset");
    if (OnReset) OnReset();
  }
  void Say(std::string_view text) override { Calls.push_back("say " + std::string(text)); }
};

// A host with the switch bytes only: reads and writes go to banks, the
// optional calls keep their defaults.
struct BanksOnly : ScreenHost {
  std::function<uint8_t(int)> Read;
  std::function<void(int, uint8_t)> Write;

  uint8_t ReadBank(int bank) override { return Read(bank); }
  void WriteBank(int bank, uint8_t value) override { Write(bank, value); }
};

// A table with nb banks, every bit wired to the switch of its number, and nf
// one-bit fields spread over bank 0.
inline SwitchTable Synthetic(int nb, int nf) {
  SwitchTable table{.Title = "T", .Banks = {}, .Fields = {}, .Notes = {}};
  for (int i = 0; i < nb; ++i) {
    table.Banks.push_back(
        {.Name = "B" + std::to_string(i), .Port = "P", .Default = 0, .Switch = {1, 2, 3, 4, 5, 6, 7, 8}});
  }
  for (int j = 0; j < nf; ++j) {
    const uint8_t bit = 1 << (j % 8);
    table.Fields.push_back({.Bank = 0,
                            .Mask = bit,
                            .Name = "F" + std::to_string(j),
                            .Settings = {{0, "NO", false}, {bit, "YES", false}},
                            .Other = ""});
  }
  return table;
}

}  // namespace dipui::testing
