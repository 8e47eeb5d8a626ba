// The names of a CPU's addresses: both forms of label file, the lines they
// refuse and why, the lookups the disassembler and the console make, names
// defined at the console, and the label file the self-test program's build
// writes.

#include "debug/symbols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace debug {
namespace {

// For texts that must parse. A failure is recorded and an empty table returned, so the test goes
// on and its comparisons fail too. The error is read only when the expectation fails, since the
// streamed message is not evaluated otherwise. The file name only labels messages.
Symbols Parsed(std::string_view text) {
  auto symbols = Symbols::Parse(text, "labels.sym");
  EXPECT_TRUE(symbols.has_value()) << symbols.error().Message;
  return symbols ? std::move(*symbols) : Symbols();
}

// Copies the table in the order of ByAddress, so that a test can compare names, addresses and
// order at once. Both calls must give the same sequence, or the two iterators would not form a
// range.
std::vector<Symbol> All(const Symbols& symbols) { return {symbols.ByAddress().begin(), symbols.ByAddress().end()}; }

// The result is ordered by address and not as in the text: `loop` is the last line but comes
// first, at 0x0005.
TEST(Symbols, ReadsWhatZ80asmWrites) {
  // z80asm --label: every label and constant, sorted by name.
  const Symbols symbols = Parsed("CONST:\tequ $1234\nHigh:\tequ $8000\nfoo_bar.baz:\tequ $0008\nloop:\tequ $0005\n");
  EXPECT_EQ(All(symbols),
            (std::vector<Symbol>{{"loop", 0x0005}, {"foo_bar.baz", 0x0008}, {"CONST", 0x1234}, {"High", 0x8000}}));
}

// One line and what it should define. The name only marks the case in a failure message.
struct LineCase {
  const char* Name;
  std::string_view Line;
  std::optional<Symbol> Read;  // nothing: the line defines nothing
};

// Bare digits are decimal here, unlike in breakpoint expressions: `8000` is 0x1F40. A value that
// fits 32 bits but not 16 cannot be an address, so its line is skipped without an error; only
// above 32 bits is it refused, as kDamage shows.
const LineCase kLines[] = {
    {"z80asm", "start:\tequ $0000", Symbol{"start", 0x0000}},
    {"equals", "START = $1F00", Symbol{"START", 0x1F00}},
    {"equ without colon", "Loop EQU 0x8000", Symbol{"Loop", 0x8000}},
    {"equ in any case", "x: Equ 0X8001", Symbol{"x", 0x8001}},
    {"h suffix", "x equ 0FFh", Symbol{"x", 0x00FF}},
    {"decimal", "n = 8000", Symbol{"n", 8000}},
    {"no spaces", "n=$10", Symbol{"n", 0x10}},
    {"name characters", "  _a.b_9: equ $ffff  ", Symbol{"_a.b_9", 0xFFFF}},
    {"leading dot", ".local = 7", Symbol{".local", 7}},
    {"comment after", "x = $10 ; the counter", Symbol{"x", 0x10}},
    {"CR LF", "x = $10\r", Symbol{"x", 0x10}},
    {"value above 16 bits", "BIG:\tequ $12345", std::nullopt},
    {"minus one as z80asm writes it", "NEG:\tequ $ffffffff", std::nullopt},
    {"blank", " \t\r", std::nullopt},
    {"comment", "; x = 1", std::nullopt},
};

TEST(Symbols, ReadsEachFormOfLine) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.Name);
    // The line stands between two good ones, so a parser that stopped early or swallowed the next
    // line would lose `last`.
    const Symbols symbols = Parsed(std::string("first = $4321\n") + std::string(c.Line) + "\nlast = $4322\n");
    std::vector<Symbol> expected = {{"first", 0x4321}, {"last", 0x4322}};
    // Keeps the expected list in address order. No case lies between the two neighbours, so front
    // or back is enough: 0x1F00 goes before `first`, 0x8000 after `last`.
    if (c.Read) expected.insert(c.Read->Address < 0x4321 ? expected.begin() : expected.end(), *c.Read);
    EXPECT_EQ(All(symbols), expected);
  }
}

struct DamageCase {
  const char* Name;
  std::string Line;
  std::string_view Message;  // after "labels.sym: line 2: "
};

const DamageCase kDamage[] = {
    {"digit first", "1abc = 5", "'1abc' is not a name"},
    {"no name", "@foo = 1", "expected a name"},
    {"name alone", "foo", "expected '=' or EQU after 'foo'"},
    {"other word", "foo: equal 5", "expected '=' or EQU after 'foo'"},
    {"colon and space", "foo : equ 5", "expected '=' or EQU after 'foo'"},
    {"no value", "foo = ", "expected a value for 'foo'"},
    {"negative", "foo = -1", "expected a value for 'foo'"},
    {"dollar alone", "foo = $", "'$' is not a number of 32 bits"},
    {"not hexadecimal", "foo = $12G", "'$12G' is not a number of 32 bits"},
    {"not decimal", "foo = 12A", "'12A' is not a number of 32 bits"},
    {"h suffix on a letter", "foo = FFh", "'FFh' is not a number of 32 bits"},
    {"above 32 bits", "foo = $100000000", "'$100000000' is not a number of 32 bits"},
    {"two values", "foo = 5 6", "unexpected text after the value of 'foo'"},
    {"long word cut short", "foo = $" + std::string(40, '1'),
     "'$1111111111111111111111111111111...' is not a number of 32 bits"},
    {"control byte", std::string("\x01 = 1", 5), "expected a name"},
    {"defined again elsewhere", "first = 2", "'first' is defined twice, at $0001 and $0002"},
};

TEST(Symbols, RefusesADamagedLineNamingFileAndLine) {
  for (const DamageCase& c : kDamage) {
    SCOPED_TRACE(c.Name);
    // One bad line fails the whole parse, though the lines around it are good; no partial table
    // comes back. The damage is on the second line, which the message must say.
    const auto symbols = Symbols::Parse("first = 1\n" + std::string(c.Line) + "\nlast = 2\n", "labels.sym");
    ASSERT_FALSE(symbols.has_value());
    EXPECT_EQ(symbols.error().Message, "labels.sym: line 2: " + std::string(c.Message));
  }
}

// The limit is inclusive: a name of exactly kMaxSymbolNameLength characters is read and one more
// is refused. The message leaves the name out.
TEST(Symbols, RefusesANameTooLong) {
  const std::string longest(kMaxSymbolNameLength, 'n');
  EXPECT_TRUE(Symbols::Parse(longest + " = 1", "labels.sym").has_value());
  const auto symbols = Symbols::Parse(longest + "n = 1", "labels.sym");
  ASSERT_FALSE(symbols.has_value());
  EXPECT_EQ(symbols.error().Message, "labels.sym: line 1: name longer than 255 characters");
}

// Names at one address keep the order of the text, so `zeta` stays before `alpha` and is the one
// shown. Repeating a name with the same address is no error, whereas a different address is.
TEST(Symbols, NamesEachAddressWithItsFirstName) {
  // A name defined twice at one address is read once.
  const Symbols symbols = Parsed("zeta = $10\nalpha = $10\nmid = $8\nzeta = $10\n");
  // Looked up through the base class, so the override is what gets tested.
  const AddressNamer& namer = symbols;
  EXPECT_EQ(namer.NameOf(0x10), "zeta");
  EXPECT_EQ(namer.NameOf(0x08), "mid");
  // Only an exact address has a name: 0x09 is not taken as an offset from `mid` at 0x08.
  EXPECT_EQ(namer.NameOf(0x09), "");
  EXPECT_EQ(namer.NameOf(0xFFFF), "");
  EXPECT_EQ(All(symbols), (std::vector<Symbol>{{"mid", 0x08}, {"zeta", 0x10}, {"alpha", 0x10}}));
}

// At 0x0000 two capital constants come first in the text, yet `Entry` wins, being the first name
// not all in capitals. `X2` has no such rival and so still names its address.
TEST(Symbols, NamesAnAddressWithALabelBeforeAConstantInCapitals) {
  // As z80asm writes them, sorted by name: the constants in capitals first.
  const Symbols symbols = Parsed(
      "MODE_ATTRACT:\tequ $0000\nSND_NONE:\tequ $0000\nX2:\tequ $0002\n"
      "Entry:\tequ $0000\nreset:\tequ $0000\n");
  EXPECT_EQ(symbols.NameOf(0x0000), "Entry");
  EXPECT_EQ(symbols.NameOf(0x0002), "X2");
}

// An exact match wins over one that differs in case. Without one, the first in sorted order is
// taken, and capitals sort before small letters. The whole name must match, so `star` does not
// find `start`.
TEST(Symbols, FindsANameExactlyThenInAnyCase) {
  const Symbols symbols = Parsed("loop = $10\nLoop = $20\nstart = $30\n");
  EXPECT_EQ(symbols.AddressOf("loop"), 0x10);
  EXPECT_EQ(symbols.AddressOf("Loop"), 0x20);
  EXPECT_EQ(symbols.AddressOf("LOOP"), 0x20);  // `Loop` sorts before `loop`
  EXPECT_EQ(symbols.AddressOf("START"), 0x30);
  EXPECT_EQ(symbols.AddressOf("star"), std::nullopt);
  EXPECT_EQ(symbols.AddressOf(""), std::nullopt);
}

TEST(Symbols, AddsAndMovesNamesDefinedAtTheConsole) {
  Symbols symbols = Parsed("start = $10\nloop = $20\n");
  // A second name for an address that has one: both can be looked up, but the address keeps
  // showing the older.
  ASSERT_TRUE(symbols.Add("counter", 0x20).has_value());
  EXPECT_EQ(symbols.NameOf(0x20), "loop");  // the first defined still names it
  EXPECT_EQ(symbols.AddressOf("counter"), 0x20);

  // Adding a known name moves it, where the same in a file would be refused as defined twice. Its
  // old address passes to the next name there, `counter`.
  ASSERT_TRUE(symbols.Add("loop", 0x05).has_value());
  EXPECT_EQ(symbols.AddressOf("loop"), 0x05);
  EXPECT_EQ(symbols.NameOf(0x20), "counter");
  EXPECT_EQ(All(symbols), (std::vector<Symbol>{{"loop", 0x05}, {"start", 0x10}, {"counter", 0x20}}));

  for (std::string_view bad : {"", "9lives", "a-b", "a'"}) {
    SCOPED_TRACE(bad);
    const auto added = symbols.Add(bad, 1);
    ASSERT_FALSE(added.has_value());
    EXPECT_EQ(added.error().Message, "'" + std::string(bad) + "' is not a name");
  }
  // Still `loop`, `start` and `counter`: the refused names added nothing.
  EXPECT_EQ(symbols.Size(), 3u);
}

TEST(Symbols, ReadsAFileAndRefusesOneMissingOrTooLarge) {
  const testsupport::TempDir dir;
  testsupport::WriteText(dir.Path("main.sym"), "start:\tequ $0000\r\nnmi:\tequ $0066\r\n");
  const auto symbols = Symbols::Read(dir.Path("main.sym"));
  ASSERT_TRUE(symbols.has_value()) << symbols.error().Message;
  EXPECT_EQ(All(*symbols), (std::vector<Symbol>{{"start", 0}, {"nmi", 0x66}}));

  testsupport::WriteText(dir.Path("bad.sym"), "start:\tequ $0000\nnmi\n");
  const auto damaged = Symbols::Read(dir.Path("bad.sym"));
  ASSERT_FALSE(damaged.has_value());
  // The path stands in the message as it was passed to Read, followed by the same line report that
  // Parse gives.
  EXPECT_EQ(damaged.error().Message, dir.Path("bad.sym") + ": line 2: expected '=' or EQU after 'nmi'");

  const auto missing = Symbols::Read(dir.Path("none.sym"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().Code, std::errc::no_such_file_or_directory);
  // The wording for a missing file may come from the system, so only the path within it is
  // checked, and the kind of failure by its code.
  EXPECT_NE(missing.error().Message.find(dir.Path("none.sym")), std::string::npos);

  // A line of spaces past the limit: valid text, but no label file is that large.
  testsupport::WriteText(dir.Path("large.sym"), std::string(kMaxLabelFileBytes + 1, ' '));
  const auto large = Symbols::Read(dir.Path("large.sym"));
  ASSERT_FALSE(large.has_value());
  EXPECT_EQ(large.error().Message, dir.Path("large.sym") + ": not a label file: larger than 16 MiB");
}

#ifdef RAIDLINE_TESTROM_MAIN_SYMBOLS
// The labels of the self-test program, as its build writes them beside
// main.bin: the NMI vector and the handler its jump reaches.
TEST(Symbols, ReadsTheSelfTestProgramsLabels) {
  // Set by the build; without the macro this test is not compiled at all.
  const std::string path = RAIDLINE_TESTROM_MAIN_SYMBOLS;
  const auto symbols = Symbols::Read(path);
  ASSERT_TRUE(symbols.has_value()) << symbols.error().Message;
  EXPECT_EQ(symbols->NameOf(0x0000), "reset");
  EXPECT_EQ(symbols->NameOf(0x0066), "nmi");

  const std::vector<uint8_t> program =
      testsupport::ReadFile(path.substr(0, path.size() - std::string_view(".sym").size()) + ".bin");
  // The highest index read below is 0x68, so the program must be longer than that. ASSERT stops
  // the test before an access past the end.
  ASSERT_GT(program.size(), 0x68u);
  ASSERT_EQ(program[0x66], 0xC3);  // JP nn
  // The operand of the jump is stored low byte first: bytes 0x34 0x12 would mean 0x1234. The shift
  // binds tighter than `|`, so only the second byte is moved up.
  const uint16_t handler = static_cast<uint16_t>(program[0x67] | program[0x68] << 8);
  // The handler address comes from the program's own bytes, so the label file and the binary must
  // be from the same build to agree.
  EXPECT_EQ(symbols->NameOf(handler), "nmi_handler");
  EXPECT_EQ(symbols->AddressOf("nmi_handler"), handler);

  // Constants that would name ROM addresses and counts are left out; those
  // of RAM and of the board's registers stay.
  EXPECT_EQ(symbols->AddressOf("GRP_YELLOW"), std::nullopt);
  EXPECT_EQ(symbols->NameOf(0x0001), "");
  // Fixed addresses: moving this variable in the self-test program means changing the number here.
  EXPECT_EQ(symbols->AddressOf("game_score"), 0x411E);
  EXPECT_EQ(symbols->AddressOf("LATCH_NMI"), 0x6801);
}
#endif

}  // namespace
}  // namespace debug
