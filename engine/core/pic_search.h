#pragma once
// Inside the template matcher: one search call's plan and working memory.
// pic_matcher.cpp plans (which method per template), pic_index.cpp holds the
// colour index method, pic_scan_search.cpp the direct scan. See
// docs/engine.md for the method.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/pic_matcher.h"
#include "engine/core/pic_scan.h"

namespace orvo::engine::detail {

inline constexpr std::uint32_t kRgbMask = 0xFFFFFFu;

// One opaque template pixel as this call compares it.
struct Probe {
  std::int32_t offset;  // dy * region width + dx
  std::uint16_t dx, dy;
  std::uint32_t lo, hi;  // per-channel bounds of the pixels it accepts
};

// Two horizontally neighbouring opaque pixels, the anchors of exact
// searches (see pic_index.cpp).
struct PixelPair {
  Probe left, right;
  std::uint32_t key;
  std::uint32_t estimate;
  std::uint32_t slot = 0;  // its key's group of index entries (build_index)
};

// A region position some anchor asks for: a pixel, or (exact colours) the
// pixel and its right neighbour.
struct Entry {
  std::uint32_t pos;  // y * region width + x
  std::uint16_t x, y;
  std::uint32_t color, right;
};

struct Staged {
  std::uint32_t key;
  Entry entry;
};

enum class Kind { never, anywhere, index, scan };

struct Plan {
  Kind kind = Kind::never;
  int slack = 0;          // mismatches allowed: N - required
  size_t first = 0;       // the probes: probes[first, first + count), rarest first
  int count = 0;
  size_t pairs_first = 0;  // exact colours: the indexed pairs, anchors first
  int pairs = 0;
  // False when the index was certain to win without ordering the probes
  // (exact colours): candidates are then verified in the template's order.
  bool ordered = true;
  const Template* t = nullptr;
};

// The colour index's keys. With exact colours, a hash of a pixel's colour
// (for estimates) or of a pixel and its right neighbour (what the index
// holds); with a tolerance, a cell of a 3-D grid over (r, g, b), fine
// enough that a tolerance box covers a few cells per channel.
struct KeySpace {
  bool exact = true;
  int bits = 16;  // exact: bits of the hash; cells: bits per channel
  // Exact colours: pairs are indexed under a wider key than the histogram
  // counts them (its top `bits` bits), so that few region positions share a
  // key with an anchor by chance.
  static constexpr int kPairBits = 21;
  size_t size() const { return exact ? size_t{1} << bits : size_t{1} << (3 * bits); }
  std::uint32_t key(std::uint32_t p) const {
    if (exact) return ((p & kRgbMask) * 0x9E3779B1u) >> (32 - bits);
    const int shift = 8 - bits;
    return ((((p >> 16) & 0xFFu) >> shift) << (2 * bits)) | ((((p >> 8) & 0xFFu) >> shift) << bits) |
           ((p & 0xFFu) >> shift);
  }
  std::uint32_t pair_key(std::uint32_t left, std::uint32_t right) const {
    return (((left & kRgbMask) * 0x9E3779B1u) ^ ((right & kRgbMask) * 0x85EBCA77u)) >> (32 - kPairBits);
  }
  std::uint32_t pair_count_key(std::uint32_t pair) const { return pair >> (kPairBits - bits); }
};

// Per-channel cell range [lo, hi] of the box a probe accepts.
struct CellBox {
  int r0, r1, g0, g1, b0, b1;
};

inline CellBox cell_box(const Probe& p, int bits) {
  const int shift = 8 - bits;
  return {static_cast<int>(((p.lo >> 16) & 0xFFu) >> shift), static_cast<int>(((p.hi >> 16) & 0xFFu) >> shift),
          static_cast<int>(((p.lo >> 8) & 0xFFu) >> shift),  static_cast<int>(((p.hi >> 8) & 0xFFu) >> shift),
          static_cast<int>((p.lo & 0xFFu) >> shift),         static_cast<int>((p.hi & 0xFFu) >> shift)};
}

// All working memory of one call; kept between calls so that steady use
// allocates nothing.
struct Scratch {
  std::vector<Probe> probes;
  std::vector<std::uint32_t> estimate;          // per probe, while ordering
  std::vector<std::uint32_t> ordered_estimate;  // per probe, in probe order
  std::vector<Probe> unordered;
  std::vector<Plan> plans;
  std::vector<PixelPair> pairs;
  std::vector<std::pair<std::uint32_t, int>> pair_candidates, sorted_candidates;
  std::vector<std::uint8_t> pixel_used;
  std::vector<std::uint32_t> counts;       // sampled histogram per key
  std::vector<std::uint32_t> pair_counts;  // the same for pixel pairs
  std::vector<std::uint32_t> volume;       // summed-volume table of counts (cells)
  std::vector<std::uint64_t> needed;       // keys some anchor enumerates
  std::vector<Staged> staged;
  std::vector<Entry> entries;          // grouped by key (cells) or slot (pairs)
  // Entries of key (cells) or slot (pairs) k are [offsets[k], offsets[k + 1]).
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> slot_keys, slot_ids;  // pairs: open-addressed key -> slot
  std::vector<std::uint64_t> candidates;
  std::vector<std::uint32_t> row_hits;
  std::vector<std::pair<std::uint32_t, int>> refine;
  std::vector<PixelPair> reordered;
  std::vector<std::int32_t> scan_offset;
  std::vector<std::uint32_t> scan_lo, scan_hi;
  std::vector<std::uint8_t> plane_r, plane_g, plane_b, plane_bounds;
  std::array<std::vector<std::uint8_t>, 3> band_low, band_high;
  std::vector<int> chunk_starts, band_live, row_live;
  std::vector<std::uint32_t> lane_masks;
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

class Search {
 public:
  Search(ImageView region, Rgb delta, ScanDirection direction, const MatchTuning& tuning, Scratch& s);
  MatchResult run(std::span<const Template* const> templates, double similarity);

 private:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};

  // Planning (pic_matcher.cpp).
  void build_histogram();
  std::uint32_t visits(const Probe& p) const;
  void order_probes(const Template& t);
  Kind choose(const Template& t, const Plan& plan) const;
  bool index_certain(const Template& t, const Plan& plan) const;

  // The colour index (pic_index.cpp).
  bool select_pairs(const Template& t, Plan& plan);
  void mark_needed(const Plan& plan);
  void build_index();
  void refine_pairs(const Plan& plan);
  std::uint64_t search_index(const Plan& plan, const ScanOrder& order);
  std::uint64_t search_pairs(const Plan& plan, const ScanOrder& order);
  std::uint64_t verify_candidates(const Plan& plan, const ScanOrder& order);
  ScanProbes template_probes(const Plan& plan);
  void assign_slots();
  std::uint32_t slot_of(std::uint32_t key) const;
  std::pair<const Entry*, const Entry*> pair_entries(std::uint32_t slot) const;

  // The direct scan (pic_scan_search.cpp).
  ScanProbes scan_probes(const Plan& plan);
  std::uint64_t search_scan(const Plan& plan, const ScanOrder& order);
  Planes pixel_planes();
  Planes band_planes();

  const ImageView region_;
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

// Costs in nanoseconds, measured on the benchmark frames: one expected
// (position, pixel) test of the direct scan (its band step makes that less
// than one real test), and one entry visited in the index (a random read of
// the region for the group check, at least).
double scan_cost_per_test(SimdLevel level);
inline constexpr double kIndexCostPerEntry = 10.0;

// Rows whose origins the scan rejects together (see search_scan).
inline constexpr int kBandRows = 4;

// Up to this many pixels of an anchor's group are checked before an origin
// is kept for full verification; more rarely pays.
inline constexpr int kGroupChecks = 4;

}  // namespace orvo::engine::detail
