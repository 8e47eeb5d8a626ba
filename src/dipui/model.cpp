/*
 * Looks up switches and settings by linear search, the first match winning. A field's text and its
 * warning both go through Match, so they describe the same setting.
 */
#include "dipui/model.h"

namespace dipui {

int Bank::BitFor(int n) const {
  for (int bit = 0; bit < 8; ++bit) {
    if (Switch[bit] == n) return bit;
  }
  return -1;
}

const Setting* Field::Match(uint8_t v) const {
  // Only v is masked, so a setting whose Value has bits outside Mask never matches.
  const uint8_t bits = v & Mask;
  for (const Setting& setting : Settings) {
    if (setting.Value == bits) return &setting;
  }
  return nullptr;
}

const std::string& Field::Describe(uint8_t v) const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kUnknown = "?";
  if (const Setting* setting = Match(v)) return setting->Name;
  return Other.empty() ? kUnknown : Other;
}

bool Field::Warns(uint8_t v) const {
  const Setting* setting = Match(v);
  return setting != nullptr && setting->Warn;
}

std::vector<uint8_t> SwitchTable::Defaults() const {
  std::vector<uint8_t> out;
  out.reserve(Banks.size());
  for (const Bank& bank : Banks) out.push_back(bank.Default);
  return out;
}

}  // namespace dipui
