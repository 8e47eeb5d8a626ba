#include "stats/stats_file.h"

#include <array>
#include <cstdint>

#include "common/ascii.h"
#include "files/json.h"

namespace stats {

namespace {

using Field = int64_t Counts::*;

struct Key {
  std::string_view Name;
  Field Counter;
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

// The field a key names, whatever its letter case (no two field names differ
// in case alone); nullptr when none.
const Key* KeyFor(std::string_view name) {
  for (const Key& k : kKeys) {
    if (common::SameIgnoringCase(k.Name, name)) return &k;
  }
  return nullptr;
}

}  // namespace

std::string Encode(const Counts& c) {
  files::Json j = files::Json::object();
  for (const Key& k : kKeys) j[std::string(k.Name)] = c.*k.Counter;
  return j.dump(1);
}

bool Decode(std::string_view text, Counts& c) {
  const std::optional<files::Json> doc = files::ParseJsonObject(text);
  if (!doc) return false;
  for (const auto& [name, value] : doc->items()) {
    const Key* k = KeyFor(name);
    if (k == nullptr) continue;
    // Integers beyond the signed range, like values of other types, do not
    // fit a counter.
    if (const std::optional<int64_t> n = files::JsonInteger(value)) c.*k->Counter = *n;
  }
  return true;
}

}  // namespace stats
