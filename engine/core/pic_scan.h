#pragma once
// Row kernels of the direct scan: for one row of origins, count each
// position's mismatching template pixels until either the template is
// proven absent (more than `slack` mismatches) or all pixels are compared.
// One plain version and SIMD versions that test 4 (SSE2) or 8 (AVX2)
// neighbouring origins per instruction; all return the same answer.
#include <cstdint>

namespace orvo::engine::detail {

struct ScanProbes {
  const std::int32_t* offset;  // dy * region width + dx, per opaque pixel
  const std::uint32_t* lo;     // per-channel lower bound, 0x00RRGGBB
  const std::uint32_t* hi;     // per-channel upper bound, 0xFFRRGGBB
  int count;                   // opaque pixels
  int slack;                   // mismatches allowed
  bool exact;                  // lo == hi on every channel: plain equality
};

// First origin x in [0, count) of the row starting at row[0] where the
// template matches, taken from the right when right_to_left; -1 when none.
int scan_row_scalar(const std::uint32_t* row, int count, const ScanProbes& probes,
                    bool right_to_left);
int scan_row_sse2(const std::uint32_t* row, int count, const ScanProbes& probes,
                  bool right_to_left);
int scan_row_avx2(const std::uint32_t* row, int count, const ScanProbes& probes,
                  bool right_to_left);

bool cpu_has_sse2();
bool cpu_has_avx2();

inline bool within(std::uint32_t pixel, std::uint32_t lo, std::uint32_t hi) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t c = (pixel >> shift) & 0xFFu;
    if (c < ((lo >> shift) & 0xFFu) || c > ((hi >> shift) & 0xFFu)) return false;
  }
  return true;
}

// Whether the template matches at the origin row[x]; pixels are compared in
// probe order and the count stops as soon as the answer is known.
inline bool matches_at(const std::uint32_t* origin, const ScanProbes& p) {
  int misses = 0;
  for (int j = 0; j < p.count; ++j) {
    const std::uint32_t v = origin[p.offset[j]];
    const bool ok = p.exact ? ((v ^ p.lo[j]) & 0xFFFFFFu) == 0 : within(v, p.lo[j], p.hi[j]);
    if (!ok && ++misses > p.slack) return false;
  }
  return true;
}

}  // namespace orvo::engine::detail
