// A label file as anything at all: read from a file it is what its text
// parses to, and a table it gives is whole: sorted by address, every name
// valid and found at its own address, every address named.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "common/memfile.h"
#include "debug/symbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fuzz::MemFile file(text);
  const auto read = debug::Symbols::Read(file.Path());
  const auto parsed = debug::Symbols::Parse(text, file.Path());
  if (read.has_value() != parsed.has_value()) std::abort();
  if (!read) {
    if (read.error() != parsed.error() || !read.error().Message.starts_with(file.Path() + ": line ")) std::abort();
    return 0;
  }

  const std::span<const debug::Symbol> all = read->ByAddress();
  if (!std::ranges::equal(all, parsed->ByAddress())) std::abort();
  if (!std::ranges::is_sorted(all, {}, &debug::Symbol::Address)) std::abort();
  for (const debug::Symbol& symbol : all) {
    if (!debug::Symbols::IsName(symbol.Name)) std::abort();
    if (read->AddressOf(symbol.Name) != symbol.Address) std::abort();
    const std::string_view name = read->NameOf(symbol.Address);
    if (name.empty() || read->AddressOf(name) != symbol.Address) std::abort();
  }
  return 0;
}
