#include "engine/core/pic_matcher.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/pic_scan.h"

namespace orvo::engine {
namespace {

using detail::ScanProbes;
using detail::within;

constexpr std::uint32_t kRgbMask = 0xFFFFFFu;

// One opaque template pixel as this call compares it.
struct Probe {
  std::int32_t offset;  // dy * region width + dx
  std::uint16_t dx, dy;
  std::uint32_t lo, hi;  // per-channel bounds of the pixels it accepts
};

// A region pixel of a colour some anchor asks for.
struct Entry {
  std::uint16_t x, y;
  std::uint32_t color;
};

struct Staged {
  std::uint32_t key;
  Entry entry;
};

enum class Kind { never, anywhere, index, scan };

struct Plan {
  Kind kind = Kind::never;
  int slack = 0;        // mismatches allowed: N - required
  size_t first = 0;     // this template's probes: probes[first, first + count)
  int count = 0;
};

// The colour index: region pixels grouped by a key of their colour. With no
// tolerance the key is a hash of the exact colour; with a tolerance it is a
// cell of a 3-D grid over (r, g, b), fine enough that a tolerance box covers
// a few cells per channel.
struct KeySpace {
  bool exact = true;
  int bits = 16;  // exact: bits of the hash; cells: bits per channel
  size_t size() const { return exact ? size_t{1} << bits : size_t{1} << (3 * bits); }
  std::uint32_t key(std::uint32_t p) const {
    if (exact) return ((p & kRgbMask) * 0x9E3779B1u) >> (32 - bits);
    const int shift = 8 - bits;
    return ((((p >> 16) & 0xFFu) >> shift) << (2 * bits)) |
           ((((p >> 8) & 0xFFu) >> shift) << bits) | ((p & 0xFFu) >> shift);
  }
};

// Per-channel cell range [lo, hi] of the box a probe accepts.
struct CellBox {
  int r0, r1, g0, g1, b0, b1;
};

CellBox cell_box(const Probe& p, int bits) {
  const int shift = 8 - bits;
  return {static_cast<int>(((p.lo >> 16) & 0xFFu) >> shift),
          static_cast<int>(((p.hi >> 16) & 0xFFu) >> shift),
          static_cast<int>(((p.lo >> 8) & 0xFFu) >> shift),
          static_cast<int>(((p.hi >> 8) & 0xFFu) >> shift),
          static_cast<int>((p.lo & 0xFFu) >> shift),
          static_cast<int>((p.hi & 0xFFu) >> shift)};
}

// All working memory of one call; kept between calls so that steady use
// allocates nothing.
struct Scratch {
  std::vector<Probe> probes;
  std::vector<std::uint32_t> estimate;  // per probe, while ordering
  std::vector<std::uint32_t> ordered_estimate;  // per probe, in probe order
  std::vector<Probe> unordered;
  std::vector<Plan> plans;
  std::vector<std::uint32_t> counts;    // sampled histogram per key
  std::vector<std::uint32_t> volume;    // summed-volume table of counts (cells)
  std::vector<std::uint64_t> needed;    // keys some anchor enumerates
  std::vector<Staged> staged;
  std::vector<Entry> entries;           // grouped by key
  std::vector<std::uint32_t> offsets;   // entries of key k: [offsets[k], offsets[k + 1])
  std::vector<std::uint64_t> candidates;
  std::vector<std::int32_t> scan_offset;
  std::vector<std::uint32_t> scan_lo, scan_hi;
  std::vector<std::uint8_t> plane_r, plane_g, plane_b, plane_bounds;
  std::array<std::vector<std::uint8_t>, 3> band_low, band_high;
  std::vector<int> chunk_starts, band_live, row_live;
  std::vector<std::uint32_t> lane_masks;
  std::vector<std::uint32_t> row_hits;
  std::vector<std::pair<std::uint32_t, int>> refine;
  std::vector<Probe> reordered;
};

// A few scratch blocks shared by every engine in the process, taken and
// given back without a lock. Callers beyond the pool's size get a block of
// their own for that call.
class ScratchPool {
 public:
  std::unique_ptr<Scratch> take() {
    for (auto& slot : slots_) {
      if (Scratch* s = slot.exchange(nullptr, std::memory_order_acquire)) {
        return std::unique_ptr<Scratch>(s);
      }
    }
    return std::make_unique<Scratch>();
  }
  void give(std::unique_ptr<Scratch> s) {
    for (auto& slot : slots_) {
      Scratch* expected = nullptr;
      if (slot.compare_exchange_strong(expected, s.get(), std::memory_order_release)) {
        s.release();
        return;
      }
    }
  }
  ~ScratchPool() {
    for (auto& slot : slots_) delete slot.exchange(nullptr);
  }

 private:
  std::array<std::atomic<Scratch*>, 8> slots_{};
};

ScratchPool& pool() {
  static ScratchPool p;
  return p;
}

class ScratchLease {
 public:
  ScratchLease() : s_(pool().take()) {}
  ~ScratchLease() { pool().give(std::move(s_)); }
  Scratch& operator*() { return *s_; }

 private:
  std::unique_ptr<Scratch> s_;
};

// Orders origins as the direction scans them: smaller key first.
struct ScanOrder {
  bool bottom_up, right_to_left;
  int max_x, max_y;
  std::uint64_t key(int x, int y) const {
    const std::uint64_t ky = static_cast<std::uint32_t>(bottom_up ? max_y - y : y);
    const std::uint64_t kx = static_cast<std::uint32_t>(right_to_left ? max_x - x : x);
    return (ky << 32) | kx;
  }
  void origin(std::uint64_t key, int& x, int& y) const {
    const int ky = static_cast<int>(key >> 32), kx = static_cast<int>(key & 0xFFFFFFFFu);
    y = bottom_up ? max_y - ky : ky;
    x = right_to_left ? max_x - kx : kx;
  }
};

ScanOrder scan_order(ScanDirection d, int max_x, int max_y) {
  return {d == ScanDirection::left_right_bottom_up || d == ScanDirection::right_left_bottom_up,
          d == ScanDirection::right_left_top_down || d == ScanDirection::right_left_bottom_up,
          max_x, max_y};
}

using RowKernel = int (*)(const std::uint32_t*, int, const ScanProbes&, bool);

RowKernel row_kernel(SimdLevel level) {
  switch (level) {
    case SimdLevel::avx2: return detail::scan_row_avx2;
    case SimdLevel::sse2: return detail::scan_row_sse2;
    default: return detail::scan_row_scalar;
  }
}

// Costs in nanoseconds, measured on the benchmark frames: one expected
// (position, pixel) test of the direct scan (its band step makes that less
// than one real test), and one entry visited in the index (a random read of
// the region for the group check, at least).
double scan_cost_per_test(SimdLevel level) {
  switch (level) {
    case SimdLevel::avx2: return 0.02;
    case SimdLevel::sse2: return 0.04;
    default: return 0.6;
  }
}
constexpr double kIndexCostPerEntry = 10.0;

// Rows whose origins the scan rejects together (see search_scan).
constexpr int kBandRows = 4;

// Up to this many pixels of an anchor's group are checked before an origin
// is kept for full verification; more rarely pays.
constexpr int kGroupChecks = 4;

class Search {
 public:
  Search(const Image& region, Rgb delta, ScanDirection direction, const MatchTuning& tuning,
         Scratch& s)
      : region_(region), delta_(delta), direction_(direction), tuning_(tuning), s_(s) {
    // A level the CPU lacks falls back to the best one it has.
    level_ = detected_simd_level();
    if (tuning.simd != SimdLevel::best && rank(tuning.simd) < rank(level_)) level_ = tuning.simd;
    // Index entries hold 16-bit coordinates.
    index_allowed_ = region.width <= 0xFFFF && region.height <= 0xFFFF;
    keys_.exact = delta.r == 0 && delta.g == 0 && delta.b == 0;
    const size_t area = static_cast<size_t>(region.width) * region.height;
    if (keys_.exact) {
      // About two keys per region pixel, at most 2^16 (a 256 KB histogram).
      keys_.bits = std::clamp(static_cast<int>(std::bit_width(area)) + 1, 8, 16);
    } else {
      // Cells about a sixth of the tolerance box wide, 8 to 64 levels wide.
      const int widest = 2 * std::max({delta.r, delta.g, delta.b}) + 1;
      int cell = 8;
      while (cell < 64 && cell * 6 < widest) cell *= 2;
      keys_.bits = 8 - std::countr_zero(static_cast<unsigned>(cell));
      // No more cells than about two per region pixel: a small region gets
      // a small table (building it must not cost more than the search).
      const int area_bits = static_cast<int>(std::bit_width(2 * area)) / 3;
      keys_.bits = std::clamp(std::min(keys_.bits, area_bits), 1, 5);
    }
    // Large regions are sampled for the histogram: it only steers the choice
    // of anchors and of the method, never the result.
    sample_step_ = area > 600000 ? 8 : area > 150000 ? 4 : 1;
  }

  MatchResult run(std::span<const Template* const> templates, double similarity) {
    s_.probes.clear();
    s_.plans.assign(templates.size(), Plan{});
    bool histogram_ready = false;
    bool any_index = false;
    for (size_t i = 0; i < templates.size(); ++i) {
      const Template* t = templates[i];
      Plan& plan = s_.plans[i];
      if (!t || t->opaque.empty() || t->width() > region_.width ||
          t->height() > region_.height) {
        continue;  // never matches
      }
      const int n = static_cast<int>(t->opaque.size());
      const int required = *required_matches(similarity, n);
      if (required <= 0) {
        plan.kind = Kind::anywhere;
        continue;
      }
      if (!histogram_ready) {
        build_histogram();
        histogram_ready = true;
      }
      plan.slack = n - required;
      plan.first = s_.probes.size();
      plan.count = n;
      order_probes(*t);
      plan.kind = choose(*t, plan);
      if (tuning_.strategy == MatchStrategy::index_only) plan.kind = Kind::index;
      if (tuning_.strategy == MatchStrategy::scan_only || !index_allowed_) plan.kind = Kind::scan;
      if (plan.kind == Kind::index) {
        mark_needed(plan);
        any_index = true;
      }
    }
    if (any_index) {
      build_index();
      if (keys_.exact) {
        for (const Plan& plan : s_.plans) {
          if (plan.kind == Kind::index) refine_anchors(plan);
        }
      }
    }
    for (size_t i = 0; i < templates.size(); ++i) {
      const Plan& plan = s_.plans[i];
      if (plan.kind == Kind::never) continue;
      const Template& t = *templates[i];
      const ScanOrder order = scan_order(direction_, region_.width - t.width(),
                                         region_.height - t.height());
      std::uint64_t found = kNone;
      switch (plan.kind) {
        case Kind::anywhere: found = 0; break;  // the first origin in scan order
        case Kind::index: found = search_index(plan, order); break;
        case Kind::scan: found = search_scan(plan, order); break;
        case Kind::never: break;
      }
      if (found != kNone) {
        MatchResult r;
        r.index = static_cast<int>(i);
        order.origin(found, r.x, r.y);
        return r;
      }
    }
    return {};
  }

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  static int rank(SimdLevel l) {
    switch (l) {
      case SimdLevel::avx2: return 3;
      case SimdLevel::sse2: return 2;
      case SimdLevel::scalar: return 1;
      default: return 4;
    }
  }

  // Sampled histogram of the region's colour keys; for cells also its
  // summed-volume table, so that the pixels in any box of cells are counted
  // with eight look-ups.
  void build_histogram() {
    s_.counts.assign(keys_.size(), 0);
    const int w = region_.width;
    for (int y = 0; y < region_.height; y += sample_step_) {
      const std::uint32_t* row = region_.pixels.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) ++s_.counts[keys_.key(row[x])];
    }
    if (keys_.exact) return;
    const int n = 1 << keys_.bits, m = n + 1;
    s_.volume.assign(static_cast<size_t>(m) * m * m, 0);
    auto at = [&](int r, int g, int b) -> std::uint32_t& {
      return s_.volume[(static_cast<size_t>(r) * m + g) * m + b];
    };
    for (int r = 1; r <= n; ++r) {
      for (int g = 1; g <= n; ++g) {
        for (int b = 1; b <= n; ++b) {
          const std::uint32_t c = s_.counts[(static_cast<size_t>(r - 1) << (2 * keys_.bits)) |
                                            (static_cast<size_t>(g - 1) << keys_.bits) |
                                            static_cast<size_t>(b - 1)];
          at(r, g, b) = c + at(r - 1, g, b) + at(r, g - 1, b) + at(r, g, b - 1) -
                        at(r - 1, g - 1, b) - at(r - 1, g, b - 1) - at(r, g - 1, b - 1) +
                        at(r - 1, g - 1, b - 1);
        }
      }
    }
  }

  // Region pixels an anchor would visit in the index (estimated from the
  // sample): the pixels of its key, or of every cell its box touches.
  std::uint32_t visits(const Probe& p) const {
    if (keys_.exact) return s_.counts[keys_.key(p.lo)] * sample_step_;
    const CellBox c = cell_box(p, keys_.bits);
    const int m = (1 << keys_.bits) + 1;
    auto at = [&](int r, int g, int b) -> std::int64_t {
      return s_.volume[(static_cast<size_t>(r) * m + g) * m + b];
    };
    const std::int64_t sum = at(c.r1 + 1, c.g1 + 1, c.b1 + 1) - at(c.r0, c.g1 + 1, c.b1 + 1) -
                             at(c.r1 + 1, c.g0, c.b1 + 1) - at(c.r1 + 1, c.g1 + 1, c.b0) +
                             at(c.r0, c.g0, c.b1 + 1) + at(c.r0, c.g1 + 1, c.b0) +
                             at(c.r1 + 1, c.g0, c.b0) - at(c.r0, c.g0, c.b0);
    return static_cast<std::uint32_t>(sum) * sample_step_;
  }

  // Appends the template's probes, rarest colours (fewest compatible region
  // pixels) first: the first slack + 1 are the anchors, and the direct scan
  // meets its mismatches soonest in this order. Ordered by the magnitude of
  // the estimate (a stable bucket sort), which is as good as exact here and
  // costs one pass.
  void order_probes(const Template& t) {
    const std::uint32_t dr = delta_.r, dg = delta_.g, db = delta_.b;
    const int w = region_.width;
    s_.unordered.clear();
    s_.estimate.clear();
    std::array<std::uint32_t, 34> bucket_start{};
    for (const TemplatePixel& px : t.opaque) {
      const std::uint32_t r = (px.color >> 16) & 0xFFu, g = (px.color >> 8) & 0xFFu,
                          b = px.color & 0xFFu;
      Probe p;
      p.offset = px.dy * w + px.dx;
      p.dx = static_cast<std::uint16_t>(px.dx);
      p.dy = static_cast<std::uint16_t>(px.dy);
      p.lo = ((r > dr ? r - dr : 0) << 16) | ((g > dg ? g - dg : 0) << 8) | (b > db ? b - db : 0);
      p.hi = 0xFF000000u | (std::min(r + dr, 255u) << 16) | (std::min(g + dg, 255u) << 8) |
             std::min(b + db, 255u);
      const std::uint32_t e = visits(p);
      s_.unordered.push_back(p);
      s_.estimate.push_back(e);
      ++bucket_start[std::bit_width(e) + 1];
    }
    for (size_t b = 1; b < bucket_start.size(); ++b) bucket_start[b] += bucket_start[b - 1];
    const size_t base = s_.probes.size();
    s_.probes.resize(base + s_.unordered.size());
    s_.ordered_estimate.resize(s_.unordered.size());
    for (size_t i = 0; i < s_.unordered.size(); ++i) {
      const size_t at = bucket_start[std::bit_width(s_.estimate[i])]++;
      s_.probes[base + at] = s_.unordered[i];
      s_.ordered_estimate[at] = s_.estimate[i];
    }
  }

  // Index or direct scan, whichever the estimates say is cheaper.
  Kind choose(const Template& t, const Plan& plan) const {
    const double area = static_cast<double>(region_.width) * region_.height;
    const double positions = static_cast<double>(region_.width - t.width() + 1) *
                             (region_.height - t.height() + 1);
    double visited = 0;
    const std::vector<std::uint32_t>& estimate = s_.ordered_estimate;
    for (int i = 0; i <= plan.slack; ++i) visited += estimate[i];
    // Expected pixels the scan tests per position: in probe order, until the
    // expected number of mismatches exceeds the slack.
    double misses = 0;
    int tests = 0;
    while (tests < plan.count && misses <= plan.slack) {
      misses += 1.0 - std::min(1.0, estimate[tests] / area);
      ++tests;
    }
    const double scan = positions * tests * scan_cost_per_test(level_);
    const double index = visited * kIndexCostPerEntry;
    return index <= scan ? Kind::index : Kind::scan;
  }

  void mark_needed(const Plan& plan) {
    // Left all zero by the previous call's build_index.
    if (s_.needed.size() != (keys_.size() + 63) / 64) s_.needed.assign((keys_.size() + 63) / 64, 0);
    auto set = [&](std::uint32_t k) { s_.needed[k >> 6] |= std::uint64_t{1} << (k & 63); };
    // With exact colours the index also takes the keys of as many pixels
    // again, so that the anchors can be chosen again on exact counts once it
    // is built (refine_anchors).
    const int marked = keys_.exact ? std::min(plan.count, 2 * (plan.slack + 1)) : plan.slack + 1;
    for (int i = 0; i < marked; ++i) {
      const Probe& p = s_.probes[plan.first + i];
      if (keys_.exact) {
        set(keys_.key(p.lo));
        continue;
      }
      const CellBox c = cell_box(p, keys_.bits);
      for (int r = c.r0; r <= c.r1; ++r) {
        for (int g = c.g0; g <= c.g1; ++g) {
          for (int b = c.b0; b <= c.b1; ++b) {
            set((static_cast<std::uint32_t>(r) << (2 * keys_.bits)) |
                (static_cast<std::uint32_t>(g) << keys_.bits) | static_cast<std::uint32_t>(b));
          }
        }
      }
    }
  }

  // One pass over the region collects the pixels of every key an anchor
  // needs, grouped by key and in raster order within a key.
  void build_index() {
    s_.staged.clear();
    const int w = region_.width;
    const std::uint64_t* needed = s_.needed.data();
    // Keys a block at a time, in a loop the compiler vectorises; most
    // blocks hold no needed key and cost one test.
    if (keys_.exact && level_ == SimdLevel::avx2) {
      s_.row_hits.resize(w);
      const auto* needed32 = reinterpret_cast<const std::uint32_t*>(needed);
      for (int y = 0; y < region_.height; ++y) {
        const std::uint32_t* row = region_.pixels.data() + static_cast<size_t>(y) * w;
        const int n = detail::collect_needed_avx2(row, w, needed32, keys_.bits, s_.row_hits.data());
        for (int i = 0; i < n; ++i) {
          const int x = static_cast<int>(s_.row_hits[i]);
          s_.staged.push_back({keys_.key(row[x]), {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                                                   row[x] & kRgbMask}});
        }
      }
    }
    constexpr int kBlock = 16;
    std::uint32_t keys[kBlock];
    for (int y = 0; y < region_.height && !(keys_.exact && level_ == SimdLevel::avx2); ++y) {
      const std::uint32_t* row = region_.pixels.data() + static_cast<size_t>(y) * w;
      for (int x0 = 0; x0 < w; x0 += kBlock) {
        const int n = std::min(kBlock, w - x0);
        if (n == kBlock) {
          for (int i = 0; i < kBlock; ++i) keys[i] = keys_.key(row[x0 + i]);
        } else {
          for (int i = 0; i < n; ++i) keys[i] = keys_.key(row[x0 + i]);
        }
        std::uint32_t hits = 0;
        for (int i = 0; i < n; ++i) hits |= static_cast<std::uint32_t>(needed[keys[i] >> 6] >> (keys[i] & 63) & 1u) << i;
        while (hits) {
          const int i = std::countr_zero(hits);
          hits &= hits - 1;
          s_.staged.push_back({keys[i], {static_cast<std::uint16_t>(x0 + i), static_cast<std::uint16_t>(y),
                                         row[x0 + i] & kRgbMask}});
        }
      }
    }
    s_.offsets.assign(keys_.size() + 1, 0);
    for (const Staged& st : s_.staged) ++s_.offsets[st.key + 1];
    for (size_t k = 1; k < s_.offsets.size(); ++k) s_.offsets[k] += s_.offsets[k - 1];
    s_.entries.resize(s_.staged.size());
    // offsets[k] is used as the write cursor of key k - 1's successor; after
    // the scatter, offsets[k] is the start of key k again.
    for (const Staged& st : s_.staged) s_.entries[s_.offsets[st.key]++] = st.entry;
    for (size_t k = s_.offsets.size() - 1; k > 0; --k) s_.offsets[k] = s_.offsets[k - 1];
    s_.offsets[0] = 0;
    std::fill(s_.needed.begin(), s_.needed.end(), 0);
  }

  // The sample only estimated how common each colour is; the index knows.
  // Of the pixels whose keys it holds, the slack + 1 with the fewest entries
  // become the anchors (moved to the front; the order of the rest is kept).
  void refine_anchors(const Plan& plan) {
    const int anchors = plan.slack + 1;
    const int pool = std::min(plan.count, 2 * anchors);
    if (pool == anchors) return;
    Probe* probes = s_.probes.data() + plan.first;
    s_.refine.resize(pool);
    for (int i = 0; i < pool; ++i) {
      const std::uint32_t k = keys_.key(probes[i].lo);
      s_.refine[i] = {s_.offsets[k + 1] - s_.offsets[k], i};
    }
    std::nth_element(s_.refine.begin(), s_.refine.begin() + anchors, s_.refine.end());
    std::sort(s_.refine.begin(), s_.refine.begin() + anchors,
              [](const auto& a, const auto& b) { return a.second < b.second; });
    std::sort(s_.refine.begin() + anchors, s_.refine.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    s_.reordered.resize(pool);
    for (int i = 0; i < pool; ++i) s_.reordered[i] = probes[s_.refine[i].second];
    std::copy(s_.reordered.begin(), s_.reordered.end(), probes);
  }

  // Pigeonhole: with slack mismatches allowed, a match has at least one of
  // the slack + 1 disjoint groups "anchor i and the probes at i + m (slack
  // + 1)" without any mismatch. So every match is an origin where some
  // anchor sits on a region pixel its box accepts and the rest of its group
  // agrees too. Those origins are collected from the index, ordered as the
  // direction scans, and verified in full until one holds.
  std::uint64_t search_index(const Plan& plan, const ScanOrder& order) {
    const Probe* probes = s_.probes.data() + plan.first;
    const int stride = plan.slack + 1;
    const std::uint32_t* pixels = region_.pixels.data();
    const int w = region_.width;
    s_.candidates.clear();
    auto visit_range = [&](const Probe& a, int anchor, std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t e = from; e < to; ++e) {
        const Entry& en = s_.entries[e];
        if (keys_.exact ? en.color != a.lo : !within(en.color, a.lo, a.hi)) continue;
        const int ox = en.x - a.dx, oy = en.y - a.dy;
        if (ox < 0 || oy < 0 || ox > order.max_x || oy > order.max_y) continue;
        const std::uint32_t* origin = pixels + static_cast<size_t>(oy) * w + ox;
        bool group_ok = true;
        for (int m = 1, j = anchor + stride; m <= kGroupChecks && j < plan.count;
             ++m, j += stride) {
          const Probe& g = probes[j];
          if (!within(origin[g.offset], g.lo, g.hi)) {
            group_ok = false;
            break;
          }
        }
        if (group_ok) s_.candidates.push_back(order.key(ox, oy));
      }
    };
    for (int i = 0; i < stride; ++i) {
      const Probe& a = probes[i];
      if (keys_.exact) {
        const std::uint32_t k = keys_.key(a.lo);
        visit_range(a, i, s_.offsets[k], s_.offsets[k + 1]);
        continue;
      }
      const CellBox c = cell_box(a, keys_.bits);
      for (int r = c.r0; r <= c.r1; ++r) {
        for (int g = c.g0; g <= c.g1; ++g) {
          const std::uint32_t row_key = (static_cast<std::uint32_t>(r) << (2 * keys_.bits)) |
                                        (static_cast<std::uint32_t>(g) << keys_.bits);
          visit_range(a, i, s_.offsets[row_key + c.b0], s_.offsets[row_key + c.b1 + 1]);
        }
      }
    }
    std::sort(s_.candidates.begin(), s_.candidates.end());
    s_.candidates.erase(std::unique(s_.candidates.begin(), s_.candidates.end()),
                        s_.candidates.end());
    const ScanProbes sp = scan_probes(plan);
    for (std::uint64_t key : s_.candidates) {
      int x, y;
      order.origin(key, x, y);
      if (detail::matches_at(pixels + static_cast<size_t>(y) * w + x, sp)) return key;
    }
    return kNone;
  }

  ScanProbes scan_probes(const Plan& plan) {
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

  std::uint64_t search_scan(const Plan& plan, const ScanOrder& order) {
    const ScanProbes sp = scan_probes(plan);
    const int w = region_.width;
    const int count = order.max_x + 1;
    // Byte planes when the CPU has vectors and the counts fit their 16-bit
    // totals; the row tail that fills no whole chunk is tested one by one.
    const int lanes = level_ == SimdLevel::avx2 ? 32 : level_ == SimdLevel::sse2 ? 16 : 0;
    if (!lanes || plan.count > 30000 || count < lanes) {
      const RowKernel kernel = row_kernel(level_);
      for (int r = 0; r <= order.max_y; ++r) {
        const int y = order.bottom_up ? order.max_y - r : r;
        const int x = kernel(region_.pixels.data() + static_cast<size_t>(y) * w, count, sp, order.right_to_left);
        if (x >= 0) return order.key(x, y);
      }
      return kNone;
    }
    auto scan_chunks = lanes == 32 ? detail::scan_chunks_avx2 : detail::scan_chunks_sse2;
    s_.plane_bounds.resize(static_cast<size_t>(plan.count) * 6);
    for (int j = 0; j < plan.count; ++j) {
      std::uint8_t* bd = s_.plane_bounds.data() + 6 * static_cast<size_t>(j);
      for (int c = 0; c < 3; ++c) {
        bd[c] = static_cast<std::uint8_t>(sp.lo[j] >> (16 - 8 * c));
        bd[3 + c] = static_cast<std::uint8_t>(sp.hi[j] >> (16 - 8 * c));
      }
    }
    const detail::PlaneProbes pp{sp.offset, s_.plane_bounds.data(), plan.count, plan.slack};
    const detail::Planes pixels = pixel_planes();
    const detail::Planes bands = band_planes();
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
  detail::Planes pixel_planes() {
    if (!pixel_planes_ready_) {
      const size_t n = region_.pixels.size();
      for (auto* plane : {&s_.plane_r, &s_.plane_g, &s_.plane_b}) plane->resize(n + detail::kPlanePadding);
      const std::uint32_t* px = region_.pixels.data();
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
  detail::Planes band_planes() {
    if (!band_planes_ready_) {
      const detail::Planes px = pixel_planes();
      const int w = region_.width, h = region_.height;
      const size_t n = region_.pixels.size();
      for (int c = 0; c < 3; ++c) {
        std::vector<std::uint8_t>& low = s_.band_low[c];
        std::vector<std::uint8_t>& high = s_.band_high[c];
        low.assign(px.low[c], px.low[c] + n + detail::kPlanePadding);
        high.assign(px.low[c], px.low[c] + n + detail::kPlanePadding);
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

  const Image& region_;
  const Rgb delta_;
  const ScanDirection direction_;
  const MatchTuning tuning_;
  Scratch& s_;
  SimdLevel level_ = SimdLevel::scalar;
  KeySpace keys_;
  int sample_step_ = 1;
  bool index_allowed_ = true;
  bool pixel_planes_ready_ = false;
  bool band_planes_ready_ = false;
};

}  // namespace

SimdLevel detected_simd_level() {
  static const SimdLevel level = detail::cpu_has_avx2()   ? SimdLevel::avx2
                                 : detail::cpu_has_sse2() ? SimdLevel::sse2
                                                          : SimdLevel::scalar;
  return level;
}

MatchResult find_picture(const Image& region, std::span<const Template* const> templates,
                         Rgb delta, double similarity, ScanDirection direction) {
  return find_picture(region, templates, delta, similarity, direction, MatchTuning{});
}

MatchResult find_picture(const Image& region, std::span<const Template* const> templates,
                         Rgb delta, double similarity, ScanDirection direction,
                         const MatchTuning& tuning) {
  if (!required_matches(similarity, 1)) return {};
  if (region.width <= 0 || region.height <= 0 ||
      region.pixels.size() < static_cast<size_t>(region.width) * region.height) {
    return {};
  }
  ScratchLease lease;
  return Search(region, delta, direction, tuning, *lease).run(templates, similarity);
}

}  // namespace orvo::engine
