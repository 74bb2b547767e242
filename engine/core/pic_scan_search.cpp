// The direct scan method of the template matcher: every origin is tested,
// 16 or 32 at a time on byte planes, with a first pass over bands of rows
// that rejects whole columns of origins at once (see pic_scan.h).
#include <algorithm>
#include <bit>

#include "engine/core/pic_search.h"

namespace orvo::engine::detail {
namespace {

using RowKernel = int (*)(const std::uint32_t*, int, const ScanProbes&, bool);

RowKernel row_kernel(SimdLevel level) {
  switch (level) {
    case SimdLevel::avx2: return scan_row_avx2;
    case SimdLevel::sse2: return scan_row_sse2;
    default: return scan_row_scalar;
  }
}

}  // namespace

ScanProbes Search::scan_probes(const Plan& plan) {
  s_.scan_offset.resize(plan.count);
  s_.scan_lo.resize(plan.count);
  s_.scan_hi.resize(plan.count);
  for (int j = 0; j < plan.count; ++j) {
    const Probe& p = s_.probes[plan.first + j];
    s_.scan_offset[j] = p.offset;
    s_.scan_lo[j] = p.lo;
    s_.scan_hi[j] = p.hi;
  }
  return {s_.scan_offset.data(), s_.scan_lo.data(), s_.scan_hi.data(), plan.count, plan.slack,
          keys_.exact};
}

std::uint64_t Search::search_scan(const Plan& plan, const ScanOrder& order) {
  const ScanProbes sp = scan_probes(plan);
  const int w = region_.width;
  const int count = order.max_x + 1;
  // Byte planes when the CPU has vectors, the counts fit their 16-bit
  // totals and a row of origins fills at least one chunk; otherwise the
  // kernels on packed pixels.
  const int lanes = level_ == SimdLevel::avx2 ? 32 : level_ == SimdLevel::sse2 ? 16 : 0;
  if (!lanes || plan.count > 30000 || count < lanes) {
    const RowKernel kernel = row_kernel(level_);
    for (int r = 0; r <= order.max_y; ++r) {
      const int y = order.bottom_up ? order.max_y - r : r;
      const int x = kernel(region_.pixels + static_cast<size_t>(y) * w, count, sp, order.right_to_left);
      if (x >= 0) return order.key(x, y);
    }
    return kNone;
  }
  auto scan_chunks = lanes == 32 ? scan_chunks_avx2 : scan_chunks_sse2;
  s_.plane_bounds.resize(static_cast<size_t>(plan.count) * 6);
  for (int j = 0; j < plan.count; ++j) {
    std::uint8_t* bd = s_.plane_bounds.data() + 6 * static_cast<size_t>(j);
    for (int c = 0; c < 3; ++c) {
      bd[c] = static_cast<std::uint8_t>(sp.lo[j] >> (16 - 8 * c));
      bd[3 + c] = static_cast<std::uint8_t>(sp.hi[j] >> (16 - 8 * c));
    }
  }
  const PlaneProbes pp{sp.offset, s_.plane_bounds.data(), plan.count, plan.slack};
  const Planes pixels = pixel_planes();
  const Planes bands = band_planes();
  // Chunks start every `lanes` origins; when the row does not divide
  // evenly, one more chunk ends on the last origin (overlapping the one
  // before it, which only repeats a few answers).
  s_.chunk_starts.clear();
  for (int x = 0; x + lanes <= count; x += lanes) s_.chunk_starts.push_back(x);
  if (count % lanes) s_.chunk_starts.push_back(count - lanes);
  const int chunks = static_cast<int>(s_.chunk_starts.size());
  s_.band_live.resize(chunks);
  s_.row_live.resize(chunks);
  s_.lane_masks.resize(chunks);
  // Rows in bands of kBandRows: one test of a band's column ranges
  // rejects an origin in all of its rows at once; the rows of chunks that
  // survive are then tested pixel by pixel.
  for (int b = 0; b <= order.max_y; b += kBandRows) {
    const int first = order.bottom_up ? order.max_y - b : b;
    const int rows = std::min(kBandRows, order.max_y - b + 1);
    const int band_top = order.bottom_up ? first - rows + 1 : first;
    std::copy_n(s_.chunk_starts.data(), chunks, s_.band_live.data());
    int band_count = chunks;
    if (rows > 1) {
      band_count = scan_chunks(bands, static_cast<size_t>(band_top) * w, s_.band_live.data(), chunks, pp,
                               s_.lane_masks.data());
    }
    for (int i = 0; i < rows && band_count > 0; ++i) {
      const int y = order.bottom_up ? first - i : first + i;
      std::copy_n(s_.band_live.data(), band_count, s_.row_live.data());
      const int m = scan_chunks(pixels, static_cast<size_t>(y) * w, s_.row_live.data(), band_count, pp,
                                s_.lane_masks.data());
      int x = -1;
      for (int k = 0; k < m; ++k) {
        const std::uint32_t mask = s_.lane_masks[k];
        const int lane = order.right_to_left ? 31 - std::countl_zero(mask) : std::countr_zero(mask);
        const int cx = s_.row_live[k] + lane;
        if (x < 0 || (order.right_to_left ? cx > x : cx < x)) x = cx;
      }
      if (x >= 0) return order.key(x, y);
    }
  }
  return kNone;
}

// The region's red, green and blue bytes, made once per call.
Planes Search::pixel_planes() {
  if (!pixel_planes_ready_) {
    const size_t n = region_.size();
    for (auto* plane : {&s_.plane_r, &s_.plane_g, &s_.plane_b}) plane->resize(n + kPlanePadding);
    const std::uint32_t* px = region_.pixels;
    std::uint8_t* r = s_.plane_r.data();
    std::uint8_t* g = s_.plane_g.data();
    std::uint8_t* b = s_.plane_b.data();
    for (size_t i = 0; i < n; ++i) {
      r[i] = static_cast<std::uint8_t>(px[i] >> 16);
      g[i] = static_cast<std::uint8_t>(px[i] >> 8);
      b[i] = static_cast<std::uint8_t>(px[i]);
    }
    pixel_planes_ready_ = true;
  }
  return {{s_.plane_r.data(), s_.plane_g.data(), s_.plane_b.data()},
          {s_.plane_r.data(), s_.plane_g.data(), s_.plane_b.data()}};
}

// Per pixel and channel, the lowest and highest value of the column of
// kBandRows pixels starting there (fewer at the bottom edge).
Planes Search::band_planes() {
  if (!band_planes_ready_) {
    const Planes px = pixel_planes();
    const int w = region_.width, h = region_.height;
    const size_t n = region_.size();
    for (int c = 0; c < 3; ++c) {
      std::vector<std::uint8_t>& low = s_.band_low[c];
      std::vector<std::uint8_t>& high = s_.band_high[c];
      low.assign(px.low[c], px.low[c] + n + kPlanePadding);
      high.assign(px.low[c], px.low[c] + n + kPlanePadding);
      // Doubling: ranges of 2, then 4, ... rows, each from two of the last.
      for (int span = 1; span < kBandRows; span *= 2) {
        for (int y = 0; y + span < h; ++y) {
          std::uint8_t* lo = low.data() + static_cast<size_t>(y) * w;
          std::uint8_t* hi = high.data() + static_cast<size_t>(y) * w;
          const std::uint8_t* lo2 = lo + static_cast<size_t>(span) * w;
          const std::uint8_t* hi2 = hi + static_cast<size_t>(span) * w;
          for (int x = 0; x < w; ++x) {
            lo[x] = std::min(lo[x], lo2[x]);
            hi[x] = std::max(hi[x], hi2[x]);
          }
        }
      }
    }
    band_planes_ready_ = true;
  }
  return {{s_.band_low[0].data(), s_.band_low[1].data(), s_.band_low[2].data()},
          {s_.band_high[0].data(), s_.band_high[1].data(), s_.band_high[2].data()}};
}

}  // namespace orvo::engine::detail
