#include "dipui/screen.h"

#include <algorithm>
#include <cstdio>

namespace dipui {

namespace {

// Visits the hits in focus order without building a list; stops when visit
// returns true and gives back that hit's index, else -1.
template <class Visit>
int eachHit(const Screen& s, Visit&& visit) {
  int index = 0;
  const auto& banks = s.Spec->Banks;
  for (int i = 0; i < static_cast<int>(banks.size()); ++i) {
    for (int p = 1; p <= 8; ++p) {
      const int k = banks[i].bitFor(p);
      if (k < 0) continue;
      if (visit(Hit{.R = s.switchRect(i, p), .kind = kSwitch, .bank = i, .bit = k})) return index;
      ++index;
    }
  }
  for (int j = 0; j < static_cast<int>(s.Spec->Fields.size()); ++j, ++index) {
    if (visit(Hit{.R = s.fieldRect(j), .kind = kSetting, .fld = j})) return index;
  }
  for (int kind : {kReset, kDefaults, kClose}) {
    if (visit(Hit{.R = s.buttonRect(kind), .kind = kind})) return index;
    ++index;
  }
  return -1;
}

int hitCount(const Screen& s) { return s.switchCount() + static_cast<int>(s.Spec->Fields.size()) + 3; }

// Hit number want, which must exist.
Hit nth(const Screen& s, int want) {
  Hit out;
  int i = 0;
  eachHit(s, [&](const Hit& h) {
    if (i++ != want) return false;
    out = h;
    return true;
  });
  return out;
}

}  // namespace

Screen New(const Spec& table, Screen::GetFn get, Screen::SetFn set) {
  Screen s;
  s.Spec = &table;
  s.Get = std::move(get);
  s.Set = std::move(set);
  s.Snapshot();
  return s;
}

int Screen::bankY(int i) const { return Spec->Banks.size() <= 2 ? 34 + 78 * i : 34 + 45 * i; }

int Screen::bankBodyH() const { return Spec->Banks.size() <= 2 ? 30 : 26; }

int Screen::resetY() const { return Spec->Banks.size() <= 2 ? 164 : 172; }

int Screen::rowH() const {
  // Up to ten rows keep a 15-pixel pitch; more rows squeeze to fit 150
  // pixels, but never below 11.
  const int f = static_cast<int>(Spec->Fields.size());
  int h = 15;
  while (f * h > 150 && h > 11) --h;
  return h;
}

void Screen::Snapshot() {
  Boot.resize(Spec->Banks.size());
  for (size_t i = 0; i < Boot.size(); ++i) Boot[i] = get(static_cast<int>(i));
}

bool Screen::AtDefaults() const {
  for (size_t i = 0; i < Spec->Banks.size(); ++i) {
    if (get(static_cast<int>(i)) != Spec->Banks[i].Default) return false;
  }
  return true;
}

bool Screen::Pending() const {
  for (size_t i = 0; i < Spec->Banks.size(); ++i) {
    const uint8_t boot = i < Boot.size() ? Boot[i] : 0xFF;
    if (get(static_cast<int>(i)) != boot) return true;
  }
  return false;
}

int Screen::switchCount() const {
  int n = 0;
  for (const Bank& b : Spec->Banks) {
    for (int p = 1; p <= 8; ++p) n += b.bitFor(p) >= 0;
  }
  return n;
}

Rect Screen::switchRect(int bank, int p) const {
  // The first and last positions are widened so that the switch hits tile the
  // bank's box from x 14 to 119; the height takes in the numbers below it.
  return {p == 1 ? 14 : 12 * p + 7, bankY(bank) + 4, p == 1 || p == 8 ? 17 : 12, bankBodyH() + 10};
}

Rect Screen::fieldRect(int j) const { return {136, 34 + rowH() * j, 236, rowH() - 2}; }

Rect Screen::buttonRect(int kind) const {
  switch (kind) {
    case kReset:
      return {14, resetY(), 112, 18};
    case kDefaults:
      return {14, resetY() + 24, 54, 14};
    default:
      return {72, resetY() + 24, 54, 14};
  }
}

std::vector<Hit> Screen::Hits() const {
  std::vector<Hit> hits;
  hits.reserve(hitCount(*this));
  eachHit(*this, [&](const Hit& h) {
    hits.push_back(h);
    return false;
  });
  return hits;
}

int Screen::At(int x, int y) const {
  return eachHit(*this, [&](const Hit& h) { return h.R.Contains(x, y); });
}

void Screen::set(int bank, uint8_t v) {
  if (Set) Set(bank, v);
  if (Changed) Changed();
}

void Screen::Click(const Hit& h) {
  switch (h.kind) {
    case kSwitch:
      if (h.bit >= 0 && h.bit < 8) set(h.bank, get(h.bank) ^ (1u << h.bit));
      break;
    case kSetting: {
      if (h.fld < 0 || h.fld >= static_cast<int>(Spec->Fields.size())) break;
      const Field& f = Spec->Fields[h.fld];
      if (f.Settings.empty()) break;
      const uint8_t v = get(f.Bank);
      // Step to the setting after the current one, wrapping; from a value
      // that matches none, to the first. The bank's other bits stay as they are.
      uint8_t next = f.Settings.front().Value;
      if (const Setting* cur = f.match(v)) {
        const size_t i = static_cast<size_t>(cur - f.Settings.data()) + 1;
        next = f.Settings[i % f.Settings.size()].Value;
      }
      set(f.Bank, (v & ~f.Mask) | (next & f.Mask));
      break;
    }
    case kReset:
      Reset();
      break;
    case kDefaults:
      // Every bank is written, even one already at its default, and the owner
      // is told once. Boot stays, so the change waits for the next reset.
      for (size_t i = 0; i < Spec->Banks.size(); ++i) {
        if (Set) Set(static_cast<int>(i), Spec->Banks[i].Default);
      }
      if (Changed) Changed();
      if (Say) Say("FACTORY SETTINGS");
      break;
    case kClose:
      Open = false;
      break;
    default:
      break;
  }
}

bool Screen::ClickAt(int x, int y) {
  const int i = At(x, y);
  if (i < 0) return false;
  Focus = i;
  Click(nth(*this, i));
  return true;
}

void Screen::Activate() {
  if (Focus < 0 || Focus >= hitCount(*this)) return;
  Click(nth(*this, Focus));
}

void Screen::Move(int d) {
  if (Focus < 0) {
    Focus = 0;
    return;
  }
  const int n = hitCount(*this);
  Focus = ((Focus + d) % n + n) % n;
}

void Screen::Hover(int x, int y) {
  if (const int i = At(x, y); i >= 0) Focus = i;
}

void Screen::Reset() {
  if (OnReset) OnReset();
  Snapshot();
  if (Say) Say("MACHINE RESET");
}

std::string_view Screen::switchSuffix(const Field& f, SuffixBuf& buf) const {
  if (f.Bank < 0 || f.Bank >= static_cast<int>(Spec->Banks.size())) return {};
  const Bank& b = Spec->Banks[f.Bank];
  // Bits with no switch wired (0) name no switch, so they stay out of the range.
  int lo = 9, hi = 0;
  for (int k = 0; k < 8; ++k) {
    if (!(f.Mask >> k & 1) || b.Switch[k] == 0) continue;
    lo = std::min(lo, b.Switch[k]);
    hi = std::max(hi, b.Switch[k]);
  }
  int n;
  if (hi == 0) {
    return {};
  } else if (lo == hi) {
    n = std::snprintf(buf.data(), buf.size(), "-%d", lo);
  } else if (hi - lo == 1) {
    n = std::snprintf(buf.data(), buf.size(), "-%d,%d", lo, hi);
  } else {
    n = std::snprintf(buf.data(), buf.size(), "-%d..%d", lo, hi);
  }
  return {buf.data(), static_cast<size_t>(n)};
}

std::string Screen::switchRange(const Field& f) const {
  if (f.Bank < 0 || f.Bank >= static_cast<int>(Spec->Banks.size())) return {};
  SuffixBuf buf;
  return Spec->Banks[f.Bank].Name + std::string(switchSuffix(f, buf));
}

}  // namespace dipui
