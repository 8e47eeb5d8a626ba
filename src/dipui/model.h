#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "video/rect.h"

namespace dipui {

// One selectable value of a field.
struct Setting {
  uint8_t Value = 0;  // the bank's bits, already masked by the field's Mask, that select it
  std::string Name;
  bool Warn = false;  // shown in the warning colour while selected
};

// One physical group of switches, read by the game as one byte.
struct Bank {
  std::string Name;  // label on the screen and prefix of switch labels ("SW IN1")
  std::string Port;  // the game input port the bank is read through
  uint8_t Default = 0;
  // For each bit 0 to 7 of the bank byte, the number (1 to 8) of the switch
  // that drives it; 0 when no switch is wired to that bit.
  std::array<int, 8> Switch{};

  // The first bit driven by physical switch n, or -1 when no bit of this bank is.
  int BitFor(int n) const;
};

// One setting of the game, carried by one or more bits of one bank.
struct Field {
  int Bank = 0;  // index into SwitchTable::Banks
  uint8_t Mask = 0;
  std::string Name;
  std::vector<Setting> Settings;  // in click order; never empty in a sane table
  std::string Other;              // shown when no setting matches; "?" when empty

  // The text for the whole bank byte v: the first setting matching v & Mask,
  // else Other, else "?". Bits outside Mask never matter.
  const std::string& Describe(uint8_t v) const;
  // The Warn flag of that same first matching setting; false when none matches.
  bool Warns(uint8_t v) const;

  // The first setting matching v & Mask, or nullptr.
  const Setting* Match(uint8_t v) const;
};

// A game's switches as data. Built once, never changed while the program runs.
struct SwitchTable {
  std::string Title;
  std::vector<Bank> Banks;    // a bank's index is its identity
  std::vector<Field> Fields;  // in screen order
  std::vector<std::string> Notes;

  // The factory byte of every bank, in bank order.
  std::vector<uint8_t> Defaults() const;
};

// What a clickable region of the DIP screen does.
enum class HitKind { kSwitch, kSetting, kReset, kDefaults, kClose };

// One clickable and focusable region of the DIP screen. Fields that a kind
// does not use are 0.
struct Hit {
  video::Rect Area;
  HitKind Kind = HitKind::kSwitch;  // a value outside the enumeration does nothing when clicked
  int Bank = 0;                     // kSwitch: the bank
  int Bit = 0;                      // kSwitch: bit 0 to 7 of the bank byte
  int Field = 0;                    // kSetting: index into SwitchTable::Fields

  friend bool operator==(const Hit&, const Hit&) = default;
};

}  // namespace dipui
