#pragma once

// The names of one CPU's addresses: labels read from an assembler's label
// file, and names defined at the debugger's console.
//
// Label files are text, one definition a line, in either of two forms:
//
//   start:	equ $0000        what Debian's z80asm writes with --label=FILE
//   START = $0000            a plain list; also `START EQU 0000h`
//
// that is a name, an optional `:`, then `=` or EQU (any letter case), then a
// value. A value is written as assemblers write numbers: `$1F00`, `0x1F00`
// or `1F00h` (a digit first) in hexadecimal, and plain digits in decimal
// (`8000` is eight thousand). A value above $FFFF fits no 16-bit address: it
// is an assembler's constant (z80asm writes -1 as $ffffffff), read and left
// out of the table. Blank lines and everything from a `;` to the end of its
// line are skipped; lines may end in CR LF. A name is letters, digits, `_`
// and `.`, not starting with a digit, at most kMaxSymbolNameLength
// characters. Any other line is damage: the whole file is refused with an
// error naming the file and the line. A name defined twice at two addresses
// is damage too; defined twice at the same address, it is read once. These
// are other programs' formats, read as they are: they carry no version.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "debug/address_namer.h"

namespace debug {

// The largest label file read: a whole 64 KiB address space named at every
// byte takes about 2 MiB.
inline constexpr size_t kMaxLabelFileBytes = size_t{16} << 20;
inline constexpr size_t kMaxSymbolNameLength = 255;

struct Symbol {
  std::string Name;
  uint16_t Address = 0;

  friend bool operator==(const Symbol&, const Symbol&) = default;
};

class Symbols : public AddressNamer {
 public:
  // The symbols of the label file at a UTF-8 path. Refused, with an error
  // naming the file (and the line, for damage), when the file cannot be read,
  // is larger than kMaxLabelFileBytes or has a damaged line.
  static std::expected<Symbols, common::Error> Read(const std::string& path);
  // The same from a label file's text; fileName only names it in errors.
  static std::expected<Symbols, common::Error> Parse(std::string_view text, std::string_view fileName);

  // Whether name is a valid symbol name (see above).
  static bool IsName(std::string_view name);

  // Names address `name` (the console's own names). A name already in the
  // table moves to the new address, as if defined anew. Refused when name is
  // not a valid name.
  std::expected<void, common::Error> Add(std::string_view name, uint16_t address);

  // A name of the address, or an empty view. Of several names of one address
  // the first defined (for a label file, the first in the file) that has a
  // small letter is given, or else the first defined: an assembler's label
  // file holds its constants too, commonly written in capitals (`SND_NONE`
  // and the label `reset` both at $0000), and the disassembler shows the
  // label. The view stays valid until the table changes.
  std::string_view NameOf(uint16_t address) const override;

  // The address of the name: the symbol spelt exactly so, or else one spelt
  // so but for letter case (of several, the first in byte order, capitals
  // before small letters: `Loop` before `loop`).
  std::optional<uint16_t> AddressOf(std::string_view name) const;

  // Every symbol by address, the names of one address in the order they
  // were defined: what the console's `sym` lists.
  std::span<const Symbol> ByAddress() const { return byAddress_; }
  size_t Size() const { return byAddress_.size(); }
  bool Empty() const { return byAddress_.empty(); }

 private:
  // Sorts the table read from a file by address, keeping the order of
  // definition among the names of one address.
  void SortByAddress();

  // The table, sorted by address, stably; and every name's address.
  std::vector<Symbol> byAddress_;
  std::map<std::string, uint16_t, std::less<>> byName_;
};

}  // namespace debug
