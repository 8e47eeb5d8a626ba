#include "stats/stats_file.h"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace stats {

namespace {

using Field = int64_t Counts::*;

struct Key {
  std::string_view name;
  Field field;
};

// The file's keys, in the order they are written.
constexpr std::array<Key, 7> kKeys{{
    {"Games", &Counts::Games},
    {"Lasers", &Counts::Lasers},
    {"Bombs", &Counts::Bombs},
    {"Targets", &Counts::Targets},
    {"ShipsLost", &Counts::ShipsLost},
    {"BestScore", &Counts::BestScore},
    {"BestTargets", &Counts::BestTargets},
}};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The field a key names, whatever its letter case (no two field names differ
// in case alone); nullptr when none.
const Key* keyFor(std::string_view name) {
  for (const Key& k : kKeys) {
    if (sameIgnoringCase(k.name, name)) return &k;
  }
  return nullptr;
}

}  // namespace

std::string Encode(const Counts& c) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const Key& k : kKeys) j[std::string(k.name)] = c.*k.field;
  return j.dump(1);
}

bool Decode(std::string_view text, Counts& c) {
  // Parsed without exceptions: damaged text comes back as a discarded value.
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  for (const auto& [name, value] : j.items()) {
    const Key* k = keyFor(name);
    if (k == nullptr) continue;
    if (value.is_number_unsigned()) {
      // Integers above the signed range do not fit a counter.
      const uint64_t u = value.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) c.*k->field = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
      c.*k->field = value.get<int64_t>();
    }
  }
  return true;
}

}  // namespace stats
