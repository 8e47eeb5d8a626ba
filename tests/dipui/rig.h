#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "dipui/screen.h"

namespace dipui::testing {

// A stand-in for the board's switch bytes and the owner's callbacks that
// records what the screen did, in order.
struct Rig {
  std::vector<uint8_t> banks;
  std::vector<std::string> calls;  // "set 0 01", "changed", "reset", "say MACHINE RESET"
  int changed = 0;
  Screen s;

  Rig(const Spec& table, std::vector<uint8_t> initial) : banks(std::move(initial)) {
    s = New(
        table, [this](int b) { return banks.at(b); },
        [this](int b, uint8_t v) {
          banks.at(b) = v;
          char buf[16];
          std::snprintf(buf, sizeof buf, "set %d %02X", b, v);
          calls.push_back(buf);
        });
    s.Changed = [this] {
      ++changed;
      calls.push_back("changed");
    };
    s.OnReset = [this] { calls.push_back("reset"); };
    s.Say = [this](std::string_view text) { calls.push_back("say " + std::string(text)); };
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
};

// A table with nb banks, every bit wired to the switch of its number, and nf
// one-bit fields spread over bank 0.
inline Spec Synthetic(int nb, int nf) {
  Spec table{.Title = "T", .Banks = {}, .Fields = {}, .Notes = {}};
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
