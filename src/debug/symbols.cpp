/*
 * Turns label files into a table of symbols and answers lookups by name and by address. Parse cuts
 * the text into lines, has each one read as a definition, and enters it both in a map by name and
 * in a list that is sorted once at the end. Add changes both at once, keeping the list sorted,
 * since NameOf finds its names there by binary search. The two must hold the same names at the
 * same addresses. Errors come back as values, with the file and line put in front by Parse.
 */
#include "debug/symbols.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/ascii.h"
#include "common/utf8_path.h"
#include "files/small_file.h"

namespace debug {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Serves for values too: hexadecimal digits and the `x` and `h` of number notations are all
// letters or digits.
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  const char folded = common::FoldCase(c);
  if (folded >= 'a' && folded <= 'f') return folded - 'a' + 10;
  return -1;
}

// The value of digits in base 16 or 10; nothing when a character is not a
// digit of the base, when there are none, or above 32 bits.
std::optional<uint32_t> Digits(std::string_view digits, int base) {
  // Refuses a bare `$` or `0x`, whose prefix Number has already removed.
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    const int digit = base == 16 ? HexDigit(c) : (IsDigit(c) ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Tested after each digit, so value is at most 32 bits before the next multiplication and the
    // 64-bit sum cannot overflow.
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// A value of a label file: $hex, 0xhex, hexh (a digit first) or decimal.
std::optional<uint32_t> Number(std::string_view text) {
  if (text.starts_with('$')) return Digits(text.substr(1), 16);
  if (text.starts_with("0x") || text.starts_with("0X")) return Digits(text.substr(2), 16);
  // The digit first tells a number from a name: `0FFh` is 255, while `FFh` is refused.
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  // The suffix decides the base: `1F00h` is 0x1F00, `1F00` fails at its F as decimal.
  if (text.ends_with('h') || text.ends_with('H')) return Digits(text.substr(0, text.size() - 1), 16);
  return Digits(text, 10);
}

// The characters from pos on while keep(c) holds; pos moves past them.
template <typename Keep>
std::string_view Take(std::string_view line, size_t& pos, Keep keep) {
  // The result is a view into line, and may be empty; pos ends on the first character not kept, or
  // at the end of the line.
  const size_t start = pos;
  while (pos < line.size() && keep(line[pos])) pos++;
  return line.substr(start, pos - start);
}

void SkipSpace(std::string_view line, size_t& pos) { Take(line, pos, IsSpace); }

// An address as errors show it: $0066.
std::string Hex(uint16_t address) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "$";
  // One digit for each four bits, highest first: shifts of 12, 8, 4 and 0 always give four digits.
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(address >> shift) & 0xF];
  return text;
}

// Text of a line as an error quotes it: a long run cut short.
std::string Quote(std::string_view text) {
  constexpr size_t kShown = 32;
  return text.size() <= kShown ? "'" + std::string(text) + "'" : "'" + std::string(text.substr(0, kShown)) + "...'";
}

// One definition, or nothing for a line without one.
struct Definition {
  // A view into the parsed text, valid only as long as that text; Parse copies it into the table.
  std::string_view Name;
  // Kept at 32 bits so that Parse can tell a constant from an address.
  uint32_t Value = 0;
};

// A line, its comment already cut off: nothing when blank, a definition, or
// what is wrong with it.
std::expected<std::optional<Definition>, std::string> ParseLine(std::string_view line) {
  // One cursor moves through name, optional colon, `=` or EQU, value and the end of the line; each
  // step starts where the last one stopped.
  size_t pos = 0;
  SkipSpace(line, pos);
  if (pos == line.size()) return std::nullopt;

  const std::string_view name = Take(line, pos, IsNameChar);
  // Take has let only name characters through, so a failure here means an empty name, one too long
  // or one starting with a digit.
  if (!Symbols::IsName(name)) {
    if (name.size() > kMaxSymbolNameLength)
      return std::unexpected("name longer than " + std::to_string(kMaxSymbolNameLength) + " characters");
    return std::unexpected(name.empty() ? std::string("expected a name") : Quote(name) + " is not a name");
  }
  // The colon must follow the name directly; spaces are skipped only after it.
  if (pos < line.size() && line[pos] == ':') pos++;
  SkipSpace(line, pos);
  if (pos < line.size() && line[pos] == '=') {
    pos++;
  } else if (!common::SameIgnoringCase(Take(line, pos, IsNameChar), "equ")) {
    return std::unexpected("expected '=' or EQU after " + Quote(name));
  }
  SkipSpace(line, pos);
  // `$` is added to the name characters so that `$1F00` is taken as one word; Number then judges
  // where it may stand.
  const std::string_view text = Take(line, pos, [](char c) { return IsNameChar(c) || c == '$'; });
  if (text.empty()) return std::unexpected("expected a value for " + Quote(name));
  const std::optional<uint32_t> value = Number(text);
  if (!value) return std::unexpected(Quote(text) + " is not a number of 32 bits");
  SkipSpace(line, pos);
  // A second word is refused, as in `X = 1 2`; the carriage return of a CR LF line has just been
  // skipped as space.
  if (pos != line.size()) return std::unexpected("unexpected text after the value of " + Quote(name));
  return Definition{name, *value};
}

}  // namespace

bool Symbols::IsName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxSymbolNameLength && !IsDigit(name.front()) &&
         std::ranges::all_of(name, IsNameChar);
}

std::expected<Symbols, common::Error> Symbols::Read(const std::string& path) {
  // Only when nothing was read do the checks below work out which reason to report.
  if (std::optional<std::string> text = files::ReadSmallFile(path, kMaxLabelFileBytes)) return Parse(*text, path);
  // Passing an error code selects the filesystem calls that report failure without throwing.
  std::error_code error;
  const std::filesystem::path file = common::Utf8Path(path);
  if (!std::filesystem::exists(file, error)) {
    return std::unexpected(common::Error{.Message = path + ": no such file",
                                         .Code = std::make_error_code(std::errc::no_such_file_or_directory)});
  }
  if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) > kMaxLabelFileBytes) {
    return std::unexpected(common::Error{.Message = path + ": not a label file: larger than " +
                                                    std::to_string(kMaxLabelFileBytes >> 20) + " MiB"});
  }
  return std::unexpected(common::Error{.Message = path + ": cannot be read"});
}

std::expected<Symbols, common::Error> Symbols::Parse(std::string_view text, std::string_view fileName) {
  // Left in place, it would make the first line fail for want of a name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  Symbols symbols;
  size_t lineNumber = 0;
  while (!text.empty()) {
    lineNumber++;
    // A last line without a newline ends where the text does; the second min below then removes
    // just that.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    line = line.substr(0, line.find(';'));

    const auto definition = ParseLine(line);
    const auto refuse = [&](std::string_view what) {
      return std::unexpected(common::Error{.Message = std::string(fileName) + ": line " + std::to_string(lineNumber) +
                                                      ": " + std::string(what)});
    };
    if (!definition) return refuse(definition.error());
    // Constants leave before the duplicate check, so one above 0xFFFF may be defined twice with
    // different values.
    if (!*definition || (*definition)->Value > 0xFFFF) continue;

    const auto [name, value] = **definition;
    const auto address = static_cast<uint16_t>(value);
    // An existing entry is left as it is, and the iterator then gives the earlier address to
    // compare with.
    const auto [it, added] = symbols.byName_.try_emplace(std::string(name), address);
    if (!added && it->second != address) {
      return refuse(Quote(name) + " is defined twice, at " + Hex(it->second) + " and " + Hex(address));
    }
    if (added) symbols.byAddress_.push_back(Symbol{std::string(name), address});
  }
  symbols.SortByAddress();
  return symbols;
}

void Symbols::SortByAddress() {
  // By address, then by place in the file: each symbol's key holds both.
  std::vector<uint64_t> keys(byAddress_.size());
  // The address sits above the index: address 2 at index 5 gives 0x200000005. No two keys are
  // equal, so an ordinary sort keeps the order of definition. The index must fit in 32 bits.
  for (size_t i = 0; i < keys.size(); i++) keys[i] = uint64_t{byAddress_[i].Address} << 32 | i;
  std::ranges::sort(keys);
  std::vector<Symbol> sorted;
  sorted.reserve(keys.size());
  // Each index occurs in one key, so no symbol is moved from twice.
  for (uint64_t key : keys) sorted.push_back(std::move(byAddress_[key & 0xFFFFFFFF]));
  byAddress_ = std::move(sorted);
}

std::expected<void, common::Error> Symbols::Add(std::string_view name, uint16_t address) {
  if (!IsName(name)) return std::unexpected(common::Error{.Message = Quote(name) + " is not a name"});
  const auto [it, added] = byName_.try_emplace(std::string(name), address);
  if (!added) {
    // The old entry is looked for by address and name, and must be there because both tables hold
    // the same names. It is removed before the new one goes in, or the name would be listed twice.
    const auto old = std::ranges::find_if(
        byAddress_, [&](const Symbol& symbol) { return symbol.Address == it->second && symbol.Name == name; });
    byAddress_.erase(old);
    it->second = address;
  }
  // The position after all equal addresses makes this name the last defined there, even when it
  // was moved to the address it already had.
  const auto after = std::ranges::upper_bound(byAddress_, address, {}, &Symbol::Address);
  byAddress_.insert(after, Symbol{std::string(name), address});
  return {};
}

std::string_view Symbols::NameOf(uint16_t address) const {
  // Needs the list sorted by address; the range holds the names in order of definition.
  const auto [first, last] = std::ranges::equal_range(byAddress_, address, {}, &Symbol::Address);
  if (first == last) return {};
  const auto label = std::ranges::find_if(first, last, [](const Symbol& symbol) {
    return std::ranges::any_of(symbol.Name, [](char c) { return c >= 'a' && c <= 'z'; });
  });
  return label != last ? label->Name : first->Name;
}

std::optional<uint16_t> Symbols::AddressOf(std::string_view name) const {
  // The map's transparent comparison takes the view directly, without building a string.
  if (const auto exact = byName_.find(name); exact != byName_.end()) return exact->second;
  // Walks the whole map in its byte order, which decides between spellings that differ only in
  // case.
  for (const auto& [other, address] : byName_) {
    if (common::SameIgnoringCase(other, name)) return address;
  }
  return std::nullopt;
}

}  // namespace debug
