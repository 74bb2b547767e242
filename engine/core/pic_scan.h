#pragma once
// Row kernels of the direct scan: for one row of origins, count each
// position's mismatching template pixels until either the template is
// proven absent (more than `slack` mismatches) or all pixels are compared.
// One plain version and SIMD versions that test 4 (SSE2) or 8 (AVX2)
// neighbouring origins per instruction; all return the same answer.
#include <cstddef>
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

// The same test on byte planes, 32 (AVX2) or 16 (SSE2) neighbouring
// origins per instruction, all chunks of a row advanced probe by probe so
// that each probe's bounds are loaded once per row.
//
// The planes hold, per pixel and channel, the lowest and the highest value
// of a set of region pixels: the pixel itself (low == high), or a column of
// several rows, whose test then says "may match" for every origin of that
// column at once and "cannot match" only when no pixel of the column is
// within the bounds, so rejections stay exact.
inline constexpr int kPlanePadding = 64;

struct PlaneProbes {
  const std::int32_t* offset;   // dy * region width + dx, per opaque pixel
  const std::uint8_t* bounds;   // per pixel: lo r, g, b, hi r, g, b
  int count;
  int slack;
};

struct Planes {
  const std::uint8_t* low[3];   // r, g, b: compared with the bounds' hi
  const std::uint8_t* high[3];  // r, g, b: compared with the bounds' lo
};

// Runs the probes over the chunks listed in live by their first origin (a
// chunk covers origins [x, x + width) of the row starting at row_start).
// Returns how many chunks still have a lane that may match; those are moved
// to the front of live, with the lanes in lanes[i] (bit i: origin x + i).
int scan_chunks_sse2(const Planes& planes, std::size_t row_start, int* live, int live_count,
                     const PlaneProbes& probes, std::uint32_t* lanes);
int scan_chunks_avx2(const Planes& planes, std::size_t row_start, int* live, int live_count,
                     const PlaneProbes& probes, std::uint32_t* lanes);

// For the colour index with exact colours: the positions i in [0, count)
// of row whose pair key (see KeySpace::pair_key in pic_search.h, of row[i]
// and row[i + 1]) has its bit set in needed (bit k of word k / 32), written
// to out; returns how many. row must hold count + 1 pixels, out count.
int collect_needed_pairs_avx2(const std::uint32_t* row, int count, const std::uint32_t* needed, int bits,
                              std::uint32_t* out);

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
