/*
 * Turns JSON text and values into checked results, with nullopt in place of an exception.
 */
#include "files/json.h"

#include <limits>

namespace files {

std::optional<Json> ParseJsonObject(std::string_view text) {
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

std::optional<int64_t> JsonInteger(const Json& value) {
  // Tested first, because is_number_integer holds for unsigned values too, and 2^63 would then
  // wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

}  // namespace files
