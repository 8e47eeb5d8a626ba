#include "dipui/table.h"

namespace dipui {

namespace {

SwitchTable Build() {
  SwitchTable table;
  table.Title = "RAIDLINE DIP SWITCHES";
  // Bank 0 reaches the game's IN1 port through bits 0 and 1; bank 1 reaches
  // IN2 through bits 1 to 3. The other bits are kept and saved but go nowhere.
  table.Banks = {
      {.Name = "SW IN1", .Port = "IN1", .Default = 0x00, .Switch = {1, 2, 0, 0, 0, 0, 0, 0}},
      {.Name = "SW IN2", .Port = "IN2", .Default = 0x00, .Switch = {0, 3, 4, 5, 0, 0, 0, 0}},
  };
  table.Fields = {
      {.Bank = 0,
       .Mask = 0x03,
       .Name = "LIVES",
       .Settings = {{0x00, "3", false}, {0x01, "4", false}, {0x02, "5", false}, {0x03, "255 (CHEAT)", true}},
       .Other = ""},
      {.Bank = 1,
       .Mask = 0x06,
       .Name = "COINAGE",
       .Settings = {{0x00, "A 1/1 B 2/1", false},
                    {0x02, "A 1/2 B 1/1", false},
                    {0x04, "A 1/3 B 3/1", false},
                    {0x06, "A 1/4 B 4/1", false}},
       .Other = ""},
      {.Bank = 1,
       .Mask = 0x08,
       .Name = "CABINET",
       .Settings = {{0x00, "UPRIGHT", false}, {0x08, "COCKTAIL", false}},
       .Other = ""},
  };
  table.Notes = {
      "SETTINGS FROM THE GAME'S OPERATOR MANUAL. SAVED WITH YOUR SETTINGS.",
      "F3 OR RIGHT STICK CLICK RESETS ANY TIME.",
  };
  return table;
}

}  // namespace

const SwitchTable& GameSwitchTable() {
  static const SwitchTable kTable = Build();
  return kTable;
}

}  // namespace dipui
