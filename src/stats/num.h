#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "stats/counts.h"

namespace stats {

// A short text in a buffer of its own, so that drawing the panels every frame
// allocates nothing.
struct ShortText {
  std::array<char, 32> Buf{};
  size_t Len = 0;

  std::string_view View() const { return {Buf.data(), Len}; }
};

// n in decimal with "," between groups of three digits counted from the
// right: 999, 1,000, 1,234,567. A minus sign stays in front of the digits.
ShortText Grouped(int64_t n);

// The share of shots (lasers and bombs) that hit a target, in tenths of a
// percent, truncated: 0 without shots, never below 0 or above 1000.
int HitRate(const Counts& c);

// HitRate as a percentage with one decimal: "0.0%", "66.6%", "100.0%".
ShortText HitRateText(const Counts& c);

}  // namespace stats
