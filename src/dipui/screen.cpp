#include "dipui/screen.h"

#include <algorithm>
#include <cstdio>

namespace dipui {

namespace {

// Visits the hits in focus order without building a list; stops when visit
// returns true and gives back that hit's index, else -1.
template <class Visit>
int EachHit(const Screen& screen, Visit&& visit) {
  int index = 0;
  const auto& banks = screen.Table().Banks;
  for (int bank = 0; bank < static_cast<int>(banks.size()); ++bank) {
    for (int position = 1; position <= 8; ++position) {
      const int bit = banks[bank].BitFor(position);
      if (bit < 0) continue;
      const Hit hit{.Area = screen.SwitchRect(bank, position), .Kind = HitKind::kSwitch, .Bank = bank, .Bit = bit};
      if (visit(hit)) return index;
      ++index;
    }
  }
  for (int field = 0; field < static_cast<int>(screen.Table().Fields.size()); ++field, ++index) {
    if (visit(Hit{.Area = screen.FieldRect(field), .Kind = HitKind::kSetting, .Field = field})) return index;
  }
  for (HitKind kind : {HitKind::kReset, HitKind::kDefaults, HitKind::kClose}) {
    if (visit(Hit{.Area = screen.ButtonRect(kind), .Kind = kind})) return index;
    ++index;
  }
  return -1;
}

int HitCount(const Screen& screen) { return screen.SwitchCount() + static_cast<int>(screen.Table().Fields.size()) + 3; }

// Hit number want, which must exist.
Hit NthHit(const Screen& screen, int want) {
  Hit out;
  int i = 0;
  EachHit(screen, [&](const Hit& hit) {
    if (i++ != want) return false;
    out = hit;
    return true;
  });
  return out;
}

}  // namespace

Screen::Screen(const SwitchTable& table, ScreenHost* host) : table_(&table), host_(host) { Snapshot(); }

void Screen::Open(int focus) {
  open_ = true;
  focus_ = focus;
}

uint8_t Screen::BankValue(int bank) const { return host_ != nullptr ? host_->ReadBank(bank) : 0xFF; }

int Screen::BankY(int bank) const { return table_->Banks.size() <= 2 ? 34 + 78 * bank : 34 + 45 * bank; }

int Screen::BankBodyH() const { return table_->Banks.size() <= 2 ? 30 : 26; }

int Screen::ResetY() const { return table_->Banks.size() <= 2 ? 164 : 172; }

int Screen::RowH() const {
  // Up to ten rows keep a 15-pixel pitch; more rows squeeze to fit 150
  // pixels, but never below 11.
  const int fields = static_cast<int>(table_->Fields.size());
  int h = 15;
  while (fields * h > 150 && h > 11) --h;
  return h;
}

void Screen::Snapshot() {
  boot_.resize(table_->Banks.size());
  for (size_t i = 0; i < boot_.size(); ++i) boot_[i] = BankValue(static_cast<int>(i));
}

bool Screen::AtDefaults() const {
  for (size_t i = 0; i < table_->Banks.size(); ++i) {
    if (BankValue(static_cast<int>(i)) != table_->Banks[i].Default) return false;
  }
  return true;
}

bool Screen::Pending() const {
  for (size_t i = 0; i < table_->Banks.size(); ++i) {
    const uint8_t boot = i < boot_.size() ? boot_[i] : 0xFF;
    if (BankValue(static_cast<int>(i)) != boot) return true;
  }
  return false;
}

int Screen::SwitchCount() const {
  int n = 0;
  for (const Bank& bank : table_->Banks) {
    for (int position = 1; position <= 8; ++position) n += bank.BitFor(position) >= 0;
  }
  return n;
}

video::Rect Screen::SwitchRect(int bank, int position) const {
  // The first and last positions are widened so that the switch hits tile the
  // bank's box from x 14 to 119; the height takes in the numbers below it.
  return {position == 1 ? 14 : 12 * position + 7, BankY(bank) + 4, position == 1 || position == 8 ? 17 : 12,
          BankBodyH() + 10};
}

video::Rect Screen::FieldRect(int field) const { return {136, 34 + RowH() * field, 236, RowH() - 2}; }

video::Rect Screen::ButtonRect(HitKind kind) const {
  switch (kind) {
    case HitKind::kReset:
      return {14, ResetY(), 112, 18};
    case HitKind::kDefaults:
      return {14, ResetY() + 24, 54, 14};
    default:
      return {72, ResetY() + 24, 54, 14};
  }
}

std::vector<Hit> Screen::Hits() const {
  std::vector<Hit> hits;
  hits.reserve(HitCount(*this));
  EachHit(*this, [&](const Hit& hit) {
    hits.push_back(hit);
    return false;
  });
  return hits;
}

int Screen::At(int x, int y) const {
  return EachHit(*this, [&](const Hit& hit) { return hit.Area.Contains(x, y); });
}

void Screen::ChangeBank(int bank, uint8_t value) {
  if (host_ == nullptr) return;
  host_->WriteBank(bank, value);
  host_->SwitchesChanged();
}

void Screen::Click(const Hit& hit) {
  switch (hit.Kind) {
    case HitKind::kSwitch:
      if (hit.Bit >= 0 && hit.Bit < 8) ChangeBank(hit.Bank, BankValue(hit.Bank) ^ (1u << hit.Bit));
      break;
    case HitKind::kSetting: {
      if (hit.Field < 0 || hit.Field >= static_cast<int>(table_->Fields.size())) break;
      const Field& field = table_->Fields[hit.Field];
      if (field.Settings.empty()) break;
      const uint8_t v = BankValue(field.Bank);
      // Step to the setting after the current one, wrapping; from a value
      // that matches none, to the first. The bank's other bits stay as they are.
      uint8_t next = field.Settings.front().Value;
      if (const Setting* current = field.Match(v)) {
        const size_t i = static_cast<size_t>(current - field.Settings.data()) + 1;
        next = field.Settings[i % field.Settings.size()].Value;
      }
      ChangeBank(field.Bank, (v & ~field.Mask) | (next & field.Mask));
      break;
    }
    case HitKind::kReset:
      Reset();
      break;
    case HitKind::kDefaults:
      // Every bank is written, even one already at its default, and the owner
      // is told once. The boot snapshot stays, so the change waits for the
      // next reset.
      if (host_ == nullptr) break;
      for (size_t i = 0; i < table_->Banks.size(); ++i) host_->WriteBank(static_cast<int>(i), table_->Banks[i].Default);
      host_->SwitchesChanged();
      host_->Say("FACTORY SETTINGS");
      break;
    case HitKind::kClose:
      Close();
      break;
    default:
      break;
  }
}

bool Screen::ClickAt(int x, int y) {
  const int i = At(x, y);
  if (i < 0) return false;
  focus_ = i;
  Click(NthHit(*this, i));
  return true;
}

void Screen::Activate() {
  if (focus_ < 0 || focus_ >= HitCount(*this)) return;
  Click(NthHit(*this, focus_));
}

void Screen::Move(int steps) {
  if (focus_ < 0) {
    focus_ = 0;
    return;
  }
  const int n = HitCount(*this);
  focus_ = ((focus_ + steps) % n + n) % n;
}

void Screen::Hover(int x, int y) {
  if (const int i = At(x, y); i >= 0) focus_ = i;
}

void Screen::Reset() {
  if (host_ != nullptr) host_->ResetMachine();
  Snapshot();
  if (host_ != nullptr) host_->Say("MACHINE RESET");
}

std::string_view Screen::SwitchSuffix(const Field& field, SuffixBuffer& buffer) const {
  if (field.Bank < 0 || field.Bank >= static_cast<int>(table_->Banks.size())) return {};
  const Bank& bank = table_->Banks[field.Bank];
  // Bits with no switch wired (0) name no switch, so they stay out of the range.
  int lo = 9, hi = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(field.Mask >> bit & 1) || bank.Switch[bit] == 0) continue;
    lo = std::min(lo, bank.Switch[bit]);
    hi = std::max(hi, bank.Switch[bit]);
  }
  int n;
  if (hi == 0) {
    return {};
  } else if (lo == hi) {
    n = std::snprintf(buffer.data(), buffer.size(), "-%d", lo);
  } else if (hi - lo == 1) {
    n = std::snprintf(buffer.data(), buffer.size(), "-%d,%d", lo, hi);
  } else {
    n = std::snprintf(buffer.data(), buffer.size(), "-%d..%d", lo, hi);
  }
  return {buffer.data(), static_cast<size_t>(n)};
}

std::string Screen::SwitchRange(const Field& field) const {
  if (field.Bank < 0 || field.Bank >= static_cast<int>(table_->Banks.size())) return {};
  SuffixBuffer buffer;
  return table_->Banks[field.Bank].Name + std::string(SwitchSuffix(field, buffer));
}

}  // namespace dipui
