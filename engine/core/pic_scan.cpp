#include "engine/core/pic_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <vector>
#define ORVO_X86 1
#endif

namespace orvo::engine::detail {

int scan_row_scalar(const std::uint32_t* row, int count, const ScanProbes& probes,
                    bool right_to_left) {
  for (int i = 0; i < count; ++i) {
    const int x = right_to_left ? count - 1 - i : i;
    if (matches_at(row + x, probes)) return x;
  }
  return -1;
}

#ifdef ORVO_X86

namespace {

// Lanes (bit i = origin c0 + i) of the 4 origins starting at origin where
// the template matches.
template <bool kExact>
__attribute__((target("sse2"))) int chunk_sse2(const std::uint32_t* origin,
                                               const ScanProbes& p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  __m128i hits = zero;  // per lane: pixels within tolerance so far
  for (int j = 0; j < p.count; ++j) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origin + p.offset[j]));
    __m128i ok;
    if constexpr (kExact) {
      ok = _mm_cmpeq_epi32(_mm_and_si128(v, rgb), _mm_set1_epi32(static_cast<int>(p.lo[j])));
    } else {
      const __m128i out = _mm_or_si128(_mm_subs_epu8(_mm_set1_epi32(static_cast<int>(p.lo[j])), v),
                                       _mm_subs_epu8(v, _mm_set1_epi32(static_cast<int>(p.hi[j]))));
      ok = _mm_cmpeq_epi32(out, zero);
    }
    hits = _mm_sub_epi32(hits, ok);
    // Every lane has more than slack misses once hits < j + 1 - slack in
    // all of them: nothing more to learn about these origins.
    if ((j & 7) == 7 &&
        _mm_movemask_epi8(_mm_cmpgt_epi32(_mm_set1_epi32(j + 1 - p.slack), hits)) == 0xFFFF) {
      return 0;
    }
  }
  return _mm_movemask_ps(
      _mm_castsi128_ps(_mm_cmpgt_epi32(hits, _mm_set1_epi32(p.count - p.slack - 1))));
}

}  // namespace

__attribute__((target("sse2"))) int scan_row_sse2(const std::uint32_t* row, int count,
                                                  const ScanProbes& probes, bool right_to_left) {
  constexpr int kLanes = 4;
  auto chunk = [&](int c0) {
    return probes.exact ? chunk_sse2<true>(row + c0, probes) : chunk_sse2<false>(row + c0, probes);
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

#define V_TARGET __attribute__((target("sse2")))
#define V_FUNCTION scan_chunks_sse2
#define V_INT __m128i
#define V_LANES 16
#define V_CHUNK ChunkSse2
#define V_ZERO _mm_setzero_si128
#define V_ADD16 _mm_add_epi16
#define V_UNPACKLO8 _mm_unpacklo_epi8
#define V_UNPACKHI8 _mm_unpackhi_epi8
#define V_SET8(x) _mm_set1_epi8(static_cast<char>(x))
#define V_SET16 _mm_set1_epi16
#define V_LOAD(ptr) _mm_loadu_si128(reinterpret_cast<const __m128i*>(ptr))
#define V_STORE _mm_store_si128
#define V_OR _mm_or_si128
#define V_AND _mm_and_si128
#define V_SUBS _mm_subs_epu8
#define V_SUB8 _mm_sub_epi8
#define V_CMPEQ8 _mm_cmpeq_epi8
#define V_CMPGT16 _mm_cmpgt_epi16
#define V_MOVEMASK8 _mm_movemask_epi8
#define V_ALL_ONES_MASK 0xFFFF
#include "engine/core/pic_scan_planes.inc"

bool cpu_has_sse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}

bool cpu_has_avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#else

int scan_chunks_sse2(const Planes&, std::size_t, int*, int, const PlaneProbes&, std::uint32_t*) { return 0; }
int scan_row_sse2(const std::uint32_t* row, int count, const ScanProbes& probes,
                  bool right_to_left) {
  return scan_row_scalar(row, count, probes, right_to_left);
}

bool cpu_has_sse2() { return false; }
bool cpu_has_avx2() { return false; }

#endif

}  // namespace orvo::engine::detail
