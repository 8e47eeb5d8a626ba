#pragma once

#include <string>
#include <string_view>

#include "stats/counts.h"

namespace stats {

// The text of "stats.json" for c: one JSON object with the field names as
// keys in field order, indented by one space, no newline after the closing
// brace.
std::string Encode(const Counts& c);

// Decodes "stats.json" text over c. Keys are matched to fields ignoring
// letter case; unknown keys are skipped and fields the text does not mention
// keep their values. A key whose value is not an integer that fits the field
// is skipped while the others still apply. Text that is not a JSON object
// changes nothing; the result says whether it was one.
bool Decode(std::string_view text, Counts& c);

}  // namespace stats
