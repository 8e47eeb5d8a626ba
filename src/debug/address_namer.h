#pragma once

#include <cstdint>
#include <string_view>

namespace debug {

// What the disassembler asks for the name of an address it shows (a jump's
// target, a loaded address): a label, or an empty view when the address has
// none. The view stays valid until the namer changes.
class AddressNamer {
 public:
  virtual ~AddressNamer() = default;
  virtual std::string_view NameOf(uint16_t address) const = 0;
};

}  // namespace debug
