#include "dipui/model.h"

#include <gtest/gtest.h>

#include "dipui/table.h"

namespace dipui {
namespace {

TEST(Model, GameDefaultsAreZeroInBothBanks) {
  EXPECT_EQ(GameSwitchTable().Defaults(), (std::vector<uint8_t>{0x00, 0x00}));
}

// Every bank byte, not just the masked bits: the other bits must never change
// a field's text or warning.
TEST(Model, GameFieldsDescribeEveryBankByte) {
  const auto& fields = GameSwitchTable().Fields;
  const std::vector<std::vector<std::string>> names = {
      {"3", "4", "5", "255 (CHEAT)"},
      {"A 1/1 B 2/1", "A 1/2 B 1/1", "A 1/3 B 3/1", "A 1/4 B 4/1"},
      {"UPRIGHT", "COCKTAIL"},
  };
  const int shift[] = {0, 1, 3};
  ASSERT_EQ(fields.size(), 3u);
  for (int j = 0; j < 3; ++j) {
    for (int v = 0; v < 256; ++v) {
      const int idx = (v & fields[j].Mask) >> shift[j];
      EXPECT_EQ(fields[j].Describe(v), names[j][idx]) << fields[j].Name << " v=" << v;
      EXPECT_EQ(fields[j].Warns(v), j == 0 && idx == 3) << fields[j].Name << " v=" << v;
    }
  }
  EXPECT_EQ(fields[0].Describe(0xFD), "4");
  EXPECT_EQ(fields[2].Describe(0x08), "COCKTAIL");
  EXPECT_EQ(fields[2].Describe(0xF7), "UPRIGHT");
}

TEST(Model, UnmatchedAndSharedValues) {
  Field f{.Bank = 0,
          .Mask = 0x0C,
          .Name = "F",
          .Settings = {{0x04, "FIRST", true}, {0x04, "SECOND", false}, {0x08, "EIGHT", false}},
          .Other = ""};
  // The first of two settings with one value wins for text and warning.
  EXPECT_EQ(f.Describe(0xF7), "FIRST");
  EXPECT_TRUE(f.Warns(0xF7));
  // No setting for 0x0C or 0x00: "?" without an Other, the Other with one.
  EXPECT_EQ(f.Describe(0x0C), "?");
  EXPECT_FALSE(f.Warns(0x0C));
  EXPECT_EQ(f.Describe(0x03), "?");
  f.Other = "CUSTOM";
  EXPECT_EQ(f.Describe(0x0C), "CUSTOM");
  EXPECT_FALSE(f.Warns(0x0C));
  // A field with no settings at all describes itself the same way.
  f.Settings.clear();
  EXPECT_EQ(f.Describe(0x04), "CUSTOM");
  EXPECT_FALSE(f.Warns(0x04));
}

TEST(Model, BitForFindsTheFirstBitOfASwitch) {
  const auto& banks = GameSwitchTable().Banks;
  struct Case {
    int Bank, Switch, Want;
  } cases[] = {
      {0, 1, 0}, {0, 2, 1}, {0, 3, -1}, {1, 3, 1}, {1, 4, 2}, {1, 5, 3}, {1, 1, -1}, {0, 6, -1}, {1, 6, -1}, {0, 8, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(banks[c.Bank].BitFor(c.Switch), c.Want) << "bank " << c.Bank << " switch " << c.Switch;

  // Two bits on one switch: the lower bit answers.
  Bank twice{.Name = "B", .Port = "P", .Default = 0, .Switch = {0, 0, 7, 0, 7, 0, 0, 0}};
  EXPECT_EQ(twice.BitFor(7), 2);
}

}  // namespace
}  // namespace dipui
