// AVX2 path of the whirl's source offsets; the dispatcher calls it only when the processor has
// AVX2. Headers come before the target switch so that nothing outside this file is built for
// AVX2.
#include <immintrin.h>

#include "effects/trans_whirl_row.h"

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {
using T = __m256i;

T Set(i32 v) { return _mm256_set1_epi32(v); }
T Add(T a, T b) { return _mm256_add_epi32(a, b); }
T Mul(T a, T b) { return _mm256_mullo_epi32(a, b); }

// x ÷ 1024 toward zero, as the integer division rounds.
T Div1024(T x) {
  return _mm256_srai_epi32(Add(x, _mm256_and_si256(_mm256_srai_epi32(x, 31), Set(1023))), 10);
}

// One wrap into 1 … size − 2, then held inside 0 … size − 2.
T Wrap(T v, i32 size, i32 last) {
  const T span = Set(size - 2);
  v = Add(v, _mm256_and_si256(_mm256_cmpgt_epi32(Set(1), v), span));
  v = _mm256_sub_epi32(v, _mm256_and_si256(_mm256_cmpgt_epi32(v, Set(last - 1)), span));
  return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), span);
}
}  // namespace

namespace whirl::avx2 {
void SourceOffsets(const Row& r, i32* out) {
  const T p = Set(static_cast<i32>(r.p)), cy = Set(r.cy);
  const T halfW = Set(r.width / 2), halfH = Set(r.height / 2);
  const T pitch = Set(r.pitch), bytes = Set(r.bytes);
  const T steps = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
  i32 i = 0;
  for (; i + 8 <= r.blocks; i += 8) {
    const T d = _mm256_loadu_si256(reinterpret_cast<const T*>(r.distance + i));
    const T a = _mm256_and_si256(_mm256_srli_epi32(Mul(d, p), 8), Set(1023));
    const T S = _mm256_i32gather_epi32(r.sine, a, 4);
    const T C = _mm256_i32gather_epi32(r.cosine, a, 4);
    const T cx = Add(Set(r.cx + 2 * i), steps);
    const T sx = Add(Add(Div1024(Mul(cx, C)), Div1024(Mul(cy, S))), halfW);
    const T sy = Add(_mm256_sub_epi32(Div1024(Mul(cy, C)), Div1024(Mul(cx, S))), halfH);
    const T offset =
        Add(Mul(Wrap(sy, r.height, r.lastRow), pitch), Mul(Wrap(sx, r.width, r.width - 2), bytes));
    _mm256_storeu_si256(reinterpret_cast<T*>(out + i), offset);
  }
  Row rest = r;
  rest.distance += i;
  rest.blocks -= i;
  rest.cx += 2 * i;
  ref::SourceOffsets(rest, out + i);
}
}  // namespace whirl::avx2

#pragma GCC pop_options
