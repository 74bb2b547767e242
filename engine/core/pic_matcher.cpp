#include "engine/core/pic_matcher.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>

#include "engine/core/pic_search.h"

namespace orvo::engine {
namespace detail {
namespace {

// A few scratch blocks shared by every engine in the process, taken and
// given back without a lock. Callers beyond the pool's size get a block of
// their own for that call.
class ScratchPool {
 public:
  std::unique_ptr<Scratch> take() {
    for (auto& slot : slots_) {
      if (Scratch* s = slot.exchange(nullptr, std::memory_order_acquire)) return std::unique_ptr<Scratch>(s);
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
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& operator*() { return *s_; }

 private:
  std::unique_ptr<Scratch> s_;
};

int rank(SimdLevel l) {
  switch (l) {
    case SimdLevel::avx2: return 3;
    case SimdLevel::sse2: return 2;
    case SimdLevel::scalar: return 1;
    default: return 4;
  }
}

ScanOrder scan_order(ScanDirection d, int max_x, int max_y) {
  return {d == ScanDirection::left_right_bottom_up || d == ScanDirection::right_left_bottom_up,
          d == ScanDirection::right_left_top_down || d == ScanDirection::right_left_bottom_up, max_x, max_y};
}

}  // namespace

double scan_cost_per_test(SimdLevel level) {
  switch (level) {
    case SimdLevel::avx2: return 0.02;
    case SimdLevel::sse2: return 0.04;
    default: return 0.6;
  }
}

Search::Search(ImageView region, Rgb delta, ScanDirection direction, const MatchTuning& tuning, Scratch& s)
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
    // No more cells than about two per region pixel: a small region gets a
    // small table (building it must not cost more than the search).
    const int area_bits = static_cast<int>(std::bit_width(2 * area)) / 3;
    keys_.bits = std::clamp(std::min(keys_.bits, area_bits), 1, 5);
  }
  // Large regions are sampled for the histogram: it only steers the choice
  // of anchors and of the method, never the result.
  sample_step_ = area > 600000 ? 16 : area > 150000 ? 8 : area > 40000 ? 4 : 1;
}

MatchResult Search::run(std::span<const Template* const> templates, double similarity) {
  s_.probes.clear();
  s_.pairs.clear();
  s_.plans.assign(templates.size(), Plan{});
  bool histogram_ready = false;
  bool any_index = false;
  for (size_t i = 0; i < templates.size(); ++i) {
    const Template* t = templates[i];
    Plan& plan = s_.plans[i];
    if (!t || t->opaque.empty() || t->width() > region_.width || t->height() > region_.height) {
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
    plan.t = t;
    // Exact searches index pixel pairs; a template with too few of them
    // (one pixel wide, or at a low similarity) is scanned.
    const bool indexable = index_allowed_ && (!keys_.exact || select_pairs(*t, plan));
    if (indexable && keys_.exact && tuning_.strategy != MatchStrategy::scan_only && index_certain(*t, plan)) {
      plan.ordered = false;
      plan.kind = Kind::index;
      mark_needed(plan);
      any_index = true;
      continue;
    }
    order_probes(*t);
    plan.kind = indexable ? choose(*t, plan) : Kind::scan;
    if (indexable && tuning_.strategy == MatchStrategy::index_only) plan.kind = Kind::index;
    if (tuning_.strategy == MatchStrategy::scan_only) plan.kind = Kind::scan;
    if (plan.kind == Kind::index) {
      mark_needed(plan);
      any_index = true;
    }
  }
  if (any_index) {
    build_index();
    if (keys_.exact) {
      for (const Plan& plan : s_.plans) {
        if (plan.kind == Kind::index) refine_pairs(plan);
      }
    }
  }
  for (size_t i = 0; i < templates.size(); ++i) {
    const Plan& plan = s_.plans[i];
    if (plan.kind == Kind::never) continue;
    const Template& t = *templates[i];
    const ScanOrder order = scan_order(direction_, region_.width - t.width(), region_.height - t.height());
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

// Sampled histogram of the region's colour keys (with exact colours also of
// its pixel pairs); for cells also its summed-volume table, so that the
// pixels in any box of cells are counted with eight look-ups.
void Search::build_histogram() {
  s_.counts.assign(keys_.size(), 0);
  const int w = region_.width;
  if (keys_.exact) s_.pair_counts.assign(keys_.size(), 0);
  for (int y = 0; y < region_.height; y += sample_step_) {
    const std::uint32_t* row = region_.pixels + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) ++s_.counts[keys_.key(row[x])];
    if (keys_.exact) {
      for (int x = 0; x + 1 < w; ++x) ++s_.pair_counts[keys_.pair_count_key(keys_.pair_key(row[x], row[x + 1]))];
    }
  }
  if (keys_.exact) return;
  const int n = 1 << keys_.bits, m = n + 1;
  s_.volume.assign(static_cast<size_t>(m) * m * m, 0);
  auto at = [&](int r, int g, int b) -> std::uint32_t& { return s_.volume[(static_cast<size_t>(r) * m + g) * m + b]; };
  for (int r = 1; r <= n; ++r) {
    for (int g = 1; g <= n; ++g) {
      for (int b = 1; b <= n; ++b) {
        const std::uint32_t c = s_.counts[(static_cast<size_t>(r - 1) << (2 * keys_.bits)) |
                                          (static_cast<size_t>(g - 1) << keys_.bits) | static_cast<size_t>(b - 1)];
        at(r, g, b) = c + at(r - 1, g, b) + at(r, g - 1, b) + at(r, g, b - 1) - at(r - 1, g - 1, b) -
                      at(r - 1, g, b - 1) - at(r, g - 1, b - 1) + at(r - 1, g - 1, b - 1);
      }
    }
  }
}

// Region pixels within a probe's bounds (estimated from the sample): the
// pixels of its key, or of every cell its box touches.
std::uint32_t Search::visits(const Probe& p) const {
  if (keys_.exact) return s_.counts[keys_.key(p.lo)] * sample_step_;
  const CellBox c = cell_box(p, keys_.bits);
  const int m = (1 << keys_.bits) + 1;
  auto at = [&](int r, int g, int b) -> std::int64_t { return s_.volume[(static_cast<size_t>(r) * m + g) * m + b]; };
  const std::int64_t sum = at(c.r1 + 1, c.g1 + 1, c.b1 + 1) - at(c.r0, c.g1 + 1, c.b1 + 1) -
                           at(c.r1 + 1, c.g0, c.b1 + 1) - at(c.r1 + 1, c.g1 + 1, c.b0) + at(c.r0, c.g0, c.b1 + 1) +
                           at(c.r0, c.g1 + 1, c.b0) + at(c.r1 + 1, c.g0, c.b0) - at(c.r0, c.g0, c.b0);
  return static_cast<std::uint32_t>(sum) * sample_step_;
}

// Appends the template's probes, rarest colours (fewest compatible region
// pixels) first: the direct scan meets its mismatches soonest in this order,
// verification too, and with a tolerance the first slack + 1 are the
// anchors. Ordered by the magnitude of the estimate (a stable bucket sort),
// which is as good as exact here and costs one pass.
void Search::order_probes(const Template& t) {
  const std::uint32_t dr = delta_.r, dg = delta_.g, db = delta_.b;
  const int w = region_.width;
  s_.unordered.clear();
  s_.estimate.clear();
  std::array<std::uint32_t, 34> bucket_start{};
  for (const TemplatePixel& px : t.opaque) {
    const std::uint32_t r = (px.color >> 16) & 0xFFu, g = (px.color >> 8) & 0xFFu, b = px.color & 0xFFu;
    Probe p;
    p.offset = px.dy * w + px.dx;
    p.dx = static_cast<std::uint16_t>(px.dx);
    p.dy = static_cast<std::uint16_t>(px.dy);
    p.lo = ((r > dr ? r - dr : 0) << 16) | ((g > dg ? g - dg : 0) << 8) | (b > db ? b - db : 0);
    p.hi = 0xFF000000u | (std::min(r + dr, 255u) << 16) | (std::min(g + dg, 255u) << 8) | std::min(b + db, 255u);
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

// Whether the index beats the scan whatever order the probes are in: the
// scan tests at least slack + 1 pixels per position (one miss each at
// best), so choose() would say index. Saves ordering the probes of the many
// templates searched on a whole frame.
bool Search::index_certain(const Template& t, const Plan& plan) const {
  const double positions = static_cast<double>(region_.width - t.width() + 1) * (region_.height - t.height() + 1);
  double visited = 0;
  for (int i = 0; i <= plan.slack; ++i) visited += s_.pairs[plan.pairs_first + i].estimate;
  return visited * kIndexCostPerEntry <= positions * (plan.slack + 1) * scan_cost_per_test(level_);
}

// Index or direct scan, whichever the estimates say is cheaper.
Kind Search::choose(const Template& t, const Plan& plan) const {
  const double area = static_cast<double>(region_.width) * region_.height;
  const double positions = static_cast<double>(region_.width - t.width() + 1) * (region_.height - t.height() + 1);
  const std::vector<std::uint32_t>& estimate = s_.ordered_estimate;
  double visited = 0;
  for (int i = 0; i <= plan.slack; ++i) {
    visited += keys_.exact ? s_.pairs[plan.pairs_first + i].estimate : estimate[i];
  }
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

}  // namespace detail

SimdLevel detected_simd_level() {
  static const SimdLevel level = detail::cpu_has_avx2()   ? SimdLevel::avx2
                                 : detail::cpu_has_sse2() ? SimdLevel::sse2
                                                          : SimdLevel::scalar;
  return level;
}

MatchResult find_picture(const Image& region, std::span<const Template* const> templates, Rgb delta,
                         double similarity, ScanDirection direction) {
  return find_picture(region, templates, delta, similarity, direction, MatchTuning{});
}

MatchResult find_picture(const Image& region, std::span<const Template* const> templates, Rgb delta,
                         double similarity, ScanDirection direction, const MatchTuning& tuning) {
  if (region.width <= 0 || region.height <= 0 ||
      region.pixels.size() < static_cast<size_t>(region.width) * region.height) {
    return {};
  }
  return find_picture(ImageView(region), templates, delta, similarity, direction, tuning);
}

MatchResult find_picture(ImageView region, std::span<const Template* const> templates, Rgb delta,
                         double similarity, ScanDirection direction, const MatchTuning& tuning) {
  if (!required_matches(similarity, 1)) return {};
  if (region.width <= 0 || region.height <= 0 || !region.pixels) return {};
  detail::ScratchLease lease;
  return detail::Search(region, delta, direction, tuning, *lease).run(templates, similarity);
}

}  // namespace orvo::engine
