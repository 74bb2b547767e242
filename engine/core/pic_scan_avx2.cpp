// Built on its own: the mingw build needs an assembler flag for this file
// only (GCC cannot keep the Windows stack 32-byte aligned for AVX spills).
#include "engine/core/pic_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace orvo::engine::detail {
namespace {

template <bool kExact>
__attribute__((target("avx2"))) int chunk_avx2(const std::uint32_t* origin,
                                               const ScanProbes& p) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  __m256i hits = zero;
  for (int j = 0; j < p.count; ++j) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(origin + p.offset[j]));
    __m256i ok;
    if constexpr (kExact) {
      ok = _mm256_cmpeq_epi32(_mm256_and_si256(v, rgb),
                              _mm256_set1_epi32(static_cast<int>(p.lo[j])));
    } else {
      const __m256i out =
          _mm256_or_si256(_mm256_subs_epu8(_mm256_set1_epi32(static_cast<int>(p.lo[j])), v),
                          _mm256_subs_epu8(v, _mm256_set1_epi32(static_cast<int>(p.hi[j]))));
      ok = _mm256_cmpeq_epi32(out, zero);
    }
    hits = _mm256_sub_epi32(hits, ok);
    if ((j & 7) == 7 &&
        _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_set1_epi32(j + 1 - p.slack), hits)) == -1) {
      return 0;
    }
  }
  return _mm256_movemask_ps(
      _mm256_castsi256_ps(_mm256_cmpgt_epi32(hits, _mm256_set1_epi32(p.count - p.slack - 1))));
}

}  // namespace

__attribute__((target("avx2"))) int scan_row_avx2(const std::uint32_t* row, int count,
                                                  const ScanProbes& probes, bool right_to_left) {
  constexpr int kLanes = 8;
  auto chunk = [&](int c0) {
    return probes.exact ? chunk_avx2<true>(row + c0, probes) : chunk_avx2<false>(row + c0, probes);
  };
  if (!right_to_left) {
    int c0 = 0;
    for (; c0 + kLanes <= count; c0 += kLanes) {
      if (const int lanes = chunk(c0)) return c0 + __builtin_ctz(static_cast<unsigned>(lanes));
    }
    for (; c0 < count; ++c0) {
      if (matches_at(row + c0, probes)) return c0;
    }
    return -1;
  }
  int c0 = count - kLanes;
  for (; c0 >= 0; c0 -= kLanes) {
    if (const int lanes = chunk(c0)) return c0 + 31 - __builtin_clz(static_cast<unsigned>(lanes));
  }
  for (int x = c0 + kLanes - 1; x >= 0; --x) {
    if (matches_at(row + x, probes)) return x;
  }
  return -1;
}

}  // namespace orvo::engine::detail

#else

namespace orvo::engine::detail {
int scan_row_avx2(const std::uint32_t* row, int count, const ScanProbes& probes,
                  bool right_to_left) {
  return scan_row_scalar(row, count, probes, right_to_left);
}
}  // namespace orvo::engine::detail

#endif
