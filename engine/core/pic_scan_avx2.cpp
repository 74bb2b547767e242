// Built on its own: the mingw build needs an assembler flag for this file
// only (GCC cannot keep the Windows stack 32-byte aligned for AVX spills).
#include "engine/core/pic_scan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <vector>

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

#define V_TARGET __attribute__((target("avx2")))
#define V_FUNCTION scan_chunks_avx2
#define V_INT __m256i
#define V_LANES 32
#define V_CHUNK ChunkAvx2
#define V_ZERO _mm256_setzero_si256
#define V_ADD16 _mm256_add_epi16
#define V_UNPACKLO8 _mm256_unpacklo_epi8
#define V_UNPACKHI8 _mm256_unpackhi_epi8
#define V_SET8(x) _mm256_set1_epi8(static_cast<char>(x))
#define V_SET16 _mm256_set1_epi16
#define V_LOAD(ptr) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ptr))
#define V_STORE _mm256_store_si256
#define V_OR _mm256_or_si256
#define V_AND _mm256_and_si256
#define V_SUBS _mm256_subs_epu8
#define V_SUB8 _mm256_sub_epi8
#define V_CMPEQ8 _mm256_cmpeq_epi8
#define V_CMPGT16 _mm256_cmpgt_epi16
#define V_MOVEMASK8 _mm256_movemask_epi8
#define V_ALL_ONES_MASK -1
#include "engine/core/pic_scan_planes.inc"

__attribute__((target("avx2"))) int collect_needed_pairs_avx2(const std::uint32_t* row, int count,
                                                              const std::uint32_t* needed, int bits,
                                                              std::uint32_t* out) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i left_multiplier = _mm256_set1_epi32(static_cast<int>(0x9E3779B1u));
  const __m256i right_multiplier = _mm256_set1_epi32(static_cast<int>(0x85EBCA77u));
  const __m128i shift = _mm_cvtsi32_si128(32 - bits);
  const __m256i low5 = _mm256_set1_epi32(31);
  const __m256i one = _mm256_set1_epi32(1);
  int found = 0, i = 0;
  // row[i + 8] is read for the last lane: count is at most the row's width
  // minus one.
  for (; i + 8 <= count; i += 8) {
    const __m256i left = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)), rgb);
    const __m256i right = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i + 1)), rgb);
    const __m256i key = _mm256_srl_epi32(
        _mm256_xor_si256(_mm256_mullo_epi32(left, left_multiplier), _mm256_mullo_epi32(right, right_multiplier)),
        shift);
    const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(needed), _mm256_srli_epi32(key, 5), 4);
    const __m256i bit = _mm256_and_si256(_mm256_srlv_epi32(word, _mm256_and_si256(key, low5)), one);
    unsigned mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(bit, 31))));
    while (mask) {
      out[found++] = static_cast<std::uint32_t>(i + __builtin_ctz(mask));
      mask &= mask - 1;
    }
  }
  for (; i < count; ++i) {
    const std::uint32_t key =
        (((row[i] & 0xFFFFFFu) * 0x9E3779B1u) ^ ((row[i + 1] & 0xFFFFFFu) * 0x85EBCA77u)) >> (32 - bits);
    if (needed[key >> 5] >> (key & 31) & 1u) out[found++] = static_cast<std::uint32_t>(i);
  }
  return found;
}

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
int collect_needed_pairs_avx2(const std::uint32_t*, int, const std::uint32_t*, int, std::uint32_t*) { return 0; }
int scan_chunks_avx2(const Planes&, std::size_t, int*, int, const PlaneProbes&, std::uint32_t*) { return 0; }
int scan_row_avx2(const std::uint32_t* row, int count, const ScanProbes& probes,
                  bool right_to_left) {
  return scan_row_scalar(row, count, probes, right_to_left);
}
}  // namespace orvo::engine::detail

#endif
