// The small text helpers that several packages share: the base name of a
// path, the ASCII case fold and the integers of the configuration files.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "common/ascii.h"
#include "files/json.h"
#include "files/path.h"

namespace files {
namespace {

TEST(BaseName, TheLastElementAsTheUserKnowsTheFile) {
  struct Case {
    std::string_view Path, Separators, Want;
  };
  // Separators at the end are dropped before the last element is taken, a path of nothing but
  // separators gives a single one, and an empty path gives a dot. A backslash is an ordinary
  // character of the name unless the caller lists it as a separator.
  const Case cases[] = {
      {"/home/ann/raidline.zip", "/", "raidline.zip"},
      {"raidline.zip", "/", "raidline.zip"},
      {"b/two.zip/", "/", "two.zip"},
      {"b/two.zip//", "/", "two.zip"},
      {"", "/", "."},
      {"/", "/", "/"},
      {"///", "/", "/"},
      {"roms\\S1.2D", "/", "roms\\S1.2D"},
      {"roms\\S1.2D", "/\\", "S1.2D"},
      {"Set/ROMS\\s1.2d\\", "/\\", "s1.2d"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseName(c.Path, c.Separators), c.Want) << c.Path;

  // The system's own separators by default: the backslash only on Windows.
#if defined(_WIN32)
  EXPECT_EQ(BaseName("C:\\Users\\Zo\xC3\xA9\\raidline.zip"), "raidline.zip");
#else
  EXPECT_EQ(BaseName("/home/zo\xC3\xA9/a\\raidline.zip"), "a\\raidline.zip");
#endif
}

TEST(FoldCase, OnlyTheAsciiLettersHaveACase) {
  EXPECT_EQ(common::FoldCase("S1.2D Set/ROMS"), "s1.2d set/roms");
  // These four characters sit just outside A-Z and a-z. A fold that merely set bit 0x20 would turn
  // @ (0x40) into ` (0x60) and [ into {.
  EXPECT_EQ(common::FoldCase("@[`{\xC3\x89"), "@[`{\xC3\x89") << "the neighbours of the letters and UTF-8 stay";
  EXPECT_TRUE(common::SameIgnoringCase("BestScore", "bEsTsCoRe"));
  EXPECT_FALSE(common::SameIgnoringCase("Games", "Game"));
  EXPECT_FALSE(common::SameIgnoringCase("DSW1", "DSW2"));
  EXPECT_FALSE(common::SameIgnoringCase("@", "`"));
}

TEST(JsonInteger, Only64BitSignedIntegers) {
  struct Case {
    const char* Text;
    std::optional<int64_t> Want;
  };
  // The limits themselves are taken and one past INT64_MAX is refused, not wrapped or clamped. 1.0
  // and 1e2 are whole numbers in value but are refused for how they are written.
  const Case cases[] = {
      {"0", 0},
      {"-1", -1},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"1.0", std::nullopt},
      {"1e2", std::nullopt},
      {"\"1\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    // The value is wrapped in an object because ParseJsonObject refuses a bare number.
    const std::optional<Json> doc = ParseJsonObject(std::string("{\"v\": ") + c.Text + "}");
    ASSERT_TRUE(doc.has_value()) << c.Text;
    EXPECT_EQ(JsonInteger(doc->at("v")), c.Want) << c.Text;
  }
}

TEST(ParseJsonObject, NothingButAnObject) {
  // The last two texts begin as objects: one has a trailing comma, the other has text after its
  // closing brace.
  for (const char* text : {"", "[1]", "42", "\"x\"", "{\"a\": 1,}", "{} x"}) {
    EXPECT_FALSE(ParseJsonObject(text).has_value()) << text;
  }
  const std::optional<Json> doc = ParseJsonObject(R"({"b": 1, "a": 2})");
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(doc->dump(), R"({"b":1,"a":2})") << "keys keep the file's order";
}

}  // namespace
}  // namespace files
