/*
 * Builds the core's option list once and turns a front end's answers back into a CoreChoices. Both
 * directions walk the same DIP-switch table, and the options are found by position: three fixed
 * ones, then the table's fields in order. Values travel as text, so a field's setting is
 * recognised again by its name, and its bits are then merged into the bank byte.
 */
#include "libretro/core_options.h"

#include <algorithm>

#include "common/ascii.h"
#include "dipui/table.h"

namespace libretro {

namespace {

constexpr std::string_view kViewKey = "raidline_view";
constexpr std::string_view kPlusKey = "raidline_plus";
constexpr std::string_view kRotationKey = "raidline_rotation";

// "raidline_dip_" and the field's name in lower case, spaces as underscores.
std::string DipKey(const std::string& fieldName) {
  std::string key = "raidline_dip_";
  // The field LIVES gives "raidline_dip_lives".
  for (const char c : fieldName) key += c == ' ' ? '_' : common::FoldCase(c);
  return key;
}

std::vector<CoreOption> Build() {
  // ChoicesFrom reads these three as list[0] to list[2], so adding, removing or moving one here
  // means changing its indexes and the offset of the DIP fields too.
  std::vector<CoreOption> list = {
      {.Key = std::string(kViewKey),
       .Desc = "View",
       .DescInCategory = "View",
       .Info = "Portrait: the game upright, as its monitor stood. Landscape: the game in the middle of a wide "
               "picture, its score and status in the side panels.",
       .Category = "",
       .Values = {{"landscape", "Landscape"}, {"portrait", "Portrait"}},
       .Default = "landscape"},
      {.Key = std::string(kPlusKey),
       .Desc = "RAIDLINE+",
       .DescInCategory = "RAIDLINE+",
       .Info = "Landscape view: play statistics of this game and of all games in the side panels.",
       .Category = "",
       .Values = {{"on", "On"}, {"off", "Off"}},
       .Default = "on"},
      {.Key = std::string(kRotationKey),
       .Desc = "Rotation",
       .DescInCategory = "Rotation",
       .Info = "Portrait view: picture turns the game upright in the core; frontend sends the board's picture "
               "sideways and has the front end turn it, for a rotated monitor.",
       .Category = "",
       .Values = {{"picture", "Picture"}, {"frontend", "Frontend"}},
       .Default = "picture"},
  };
  const dipui::SwitchTable& table = dipui::GameSwitchTable();
  for (const dipui::Field& field : table.Fields) {
    CoreOption option{.Key = DipKey(field.Name),
                      .Desc = "DIP switches > " + field.Name,
                      .DescInCategory = field.Name,
                      .Info = "Bank " + table.Banks[field.Bank].Name + ". Takes effect at the next reset.",
                      .Category = std::string(kDipCategory),
                      .Values = {},
                      .Default = field.Describe(table.Banks[field.Bank].Default)};
    // The setting's name serves as both value and label; ChoicesFrom compares the value with that
    // name to find the setting's bits.
    for (const dipui::Setting& setting : field.Settings) option.Values.push_back({setting.Name, setting.Name});
    list.push_back(std::move(option));
  }
  return list;
}

// The value of the option, or its default when the front end's is missing
// or none of its values.
std::string ValueOf(const CoreOption& option,
                    const std::function<std::optional<std::string>(std::string_view key)>& valueOf) {
  const std::optional<std::string> value = valueOf(option.Key);
  if (!value) return option.Default;
  const bool known = std::ranges::any_of(option.Values, [&](const OptionValue& v) { return v.Value == *value; });
  return known ? *value : option.Default;
}

}  // namespace

const std::vector<CoreOption>& CoreOptionList() {
  // Built on the first call and kept until the program ends, so references to the list stay valid.
  static const std::vector<CoreOption> kList = Build();
  return kList;
}

CoreChoices ChoicesFrom(const std::function<std::optional<std::string>(std::string_view key)>& valueOf) {
  const std::vector<CoreOption>& list = CoreOptionList();
  CoreChoices choices{.Landscape = ValueOf(list[0], valueOf) == "landscape",
                      .Plus = ValueOf(list[1], valueOf) == "on",
                      .FrontendRotates = ValueOf(list[2], valueOf) == "frontend",
                      .Banks = {}};
  const dipui::SwitchTable& table = dipui::GameSwitchTable();
  // Starting from the factory bytes keeps the bits that no field covers, and those of a field
  // whose value matches no setting.
  for (size_t bank = 0; bank < choices.Banks.size() && bank < table.Banks.size(); bank++)
    choices.Banks[bank] = table.Banks[bank].Default;
  for (size_t i = 0; i < table.Fields.size(); i++) {
    const dipui::Field& field = table.Fields[i];
    // Field i sits behind the three fixed options, so field 0 is list[3].
    const std::string value = ValueOf(list[3 + i], valueOf);
    for (const dipui::Setting& setting : field.Settings) {
      if (setting.Name != value) continue;
      uint8_t& bank = choices.Banks[static_cast<size_t>(field.Bank)];
      // Clears the field's bits, then sets the setting's, which are already in their place in the
      // byte and need no shift. With bank 0xFF, mask 0x0C and value 0x04: 0xFF becomes 0xF3, then
      // 0xF7.
      bank = static_cast<uint8_t>((bank & ~field.Mask) | setting.Value);
      break;
    }
  }
  return choices;
}

}  // namespace libretro
