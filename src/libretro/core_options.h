#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "libretro/core.h"

namespace libretro {

// One value of a core option, and what the front end's menu shows for it.
struct OptionValue {
  std::string Value;
  std::string Label;
};

// One core option as a front end lists it. Category is "" or "dip".
struct CoreOption {
  std::string Key;
  std::string Desc;            // the menu's label without categories ("DIP switches > LIVES")
  std::string DescInCategory;  // with them ("LIVES")
  std::string Info;
  std::string Category;
  std::vector<OptionValue> Values;
  std::string Default;
};

inline constexpr std::string_view kDipCategory = "dip";

// Every option of the core: the view, RAIDLINE+, the rotation, then one per
// field of the game's DIP-switch table, with the table's own names, in its
// order, defaulting to the banks' factory settings.
const std::vector<CoreOption>& CoreOptionList();

// The choices the options' values make; a value the front end does not
// have, or one that is not among an option's values, counts as its default.
CoreChoices ChoicesFrom(const std::function<std::optional<std::string>(std::string_view key)>& valueOf);

}  // namespace libretro
