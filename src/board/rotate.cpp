#include "board/render.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace board {

namespace {

// Copies the 4 x 4 pixels of src at columns sx..sx+3 and rows sy, sy-1,
// sy-2, sy-3 to dst at columns dx..dx+3 and rows dy..dy+3, turned: source
// row sy - i becomes destination column dx + i.
void Transpose4(const video::Image& src, int sx, int sy, video::Image& dst, int dx, int dy) {
#if defined(__SSE2__)
  const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy)));
  const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy - 1)));
  const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy - 2)));
  const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src.At(sx, sy - 3)));
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy)), _mm_unpacklo_epi64(t0, t1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy + 1)), _mm_unpackhi_epi64(t0, t1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy + 2)), _mm_unpacklo_epi64(t2, t3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst.At(dx, dy + 3)), _mm_unpackhi_epi64(t2, t3));
#else
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) std::memcpy(dst.At(dx + i, dy + k), src.At(sx + k, sy - i), 4);
#endif
}

}  // namespace

void Rotate(const video::Image& src, video::Image& dst) {
  if (src.W < kScreenWidth || src.H < kScreenHeight || dst.W < kScreenHeight || dst.H < kScreenWidth) return;
  // Destination rows y..y+3, columns x..x+3 are source columns y..y+3 of the
  // rows 223 - x down to 220 - x: a 4 x 4 transposition. Walking down source
  // columns strides a whole row per pixel, which maps onto few cache sets, so
  // the work goes in 16 x 16 blocks that keep their lines in use.
  constexpr int kBlock = 16;
  static_assert(kScreenWidth % kBlock == 0 && kScreenHeight % kBlock == 0);
  for (int by = 0; by < kScreenWidth; by += kBlock)
    for (int bx = 0; bx < kScreenHeight; bx += kBlock)
      for (int y = by; y < by + kBlock; y += 4)
        for (int x = bx; x < bx + kBlock; x += 4) Transpose4(src, y, kScreenHeight - 1 - x, dst, x, y);
}

}  // namespace board
