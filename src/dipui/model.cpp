#include "dipui/model.h"

namespace dipui {

int Bank::bitFor(int n) const {
  for (int k = 0; k < 8; ++k) {
    if (Switch[k] == n) return k;
  }
  return -1;
}

const Setting* Field::match(uint8_t v) const {
  const uint8_t bits = v & Mask;
  for (const Setting& s : Settings) {
    if (s.Value == bits) return &s;
  }
  return nullptr;
}

const std::string& Field::Describe(uint8_t v) const {
  static const std::string unknown = "?";
  if (const Setting* s = match(v)) return s->Name;
  return Other.empty() ? unknown : Other;
}

bool Field::warn(uint8_t v) const {
  const Setting* s = match(v);
  return s != nullptr && s->Warn;
}

std::vector<uint8_t> Spec::Defaults() const {
  std::vector<uint8_t> out;
  out.reserve(Banks.size());
  for (const Bank& b : Banks) out.push_back(b.Default);
  return out;
}

}  // namespace dipui
