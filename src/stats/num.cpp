#include "stats/num.h"

#include <cstdio>

namespace stats {

ShortText Grouped(int64_t n) {
  // The magnitude as unsigned, so that the most negative value has one too.
  uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);

  // Digits from the right, a comma after every third one.
  std::array<char, 32> rev{};
  size_t k = 0;
  int digits = 0;
  do {
    if (digits > 0 && digits % 3 == 0) rev[k++] = ',';
    rev[k++] = static_cast<char>('0' + m % 10);
    m /= 10;
    ++digits;
  } while (m != 0);
  if (n < 0) rev[k++] = '-';

  ShortText t;
  for (size_t i = 0; i < k; ++i) t.Buf[i] = rev[k - 1 - i];
  t.Len = k;
  return t;
}

int HitRate(const Counts& c) {
  // Wide arithmetic: counters read from a file may be anything.
  const __int128 shots = static_cast<__int128>(c.Lasers) + c.Bombs;
  if (shots <= 0) return 0;
  const __int128 r = static_cast<__int128>(c.Targets) * 1000 / shots;
  if (r < 0) return 0;
  if (r > 1000) return 1000;
  return static_cast<int>(r);
}

ShortText HitRateText(const Counts& c) {
  const int r = HitRate(c);
  ShortText t;
  const int n = std::snprintf(t.Buf.data(), t.Buf.size(), "%d.%d%%", r / 10, r % 10);
  t.Len = static_cast<size_t>(n);
  return t;
}

}  // namespace stats
