// The colour index method of the template matcher.
//
// Pigeonhole: a match allows at most `slack` mismatching pixels, so of any
// slack + 1 disjoint groups of template pixels at least one agrees entirely
// at every match. Each group has an *anchor*; one pass over the region
// collects, grouped by key, the places where an anchor could sit; the
// origins they imply are checked against the rest of their group, ordered
// as the direction scans, and verified in full until one holds.
//
// With exact colours an anchor is a pair of horizontally neighbouring
// pixels, which is far rarer on a real screen than either of its colours
// (a panel's few textured colours each occur thousands of times; a given
// pair of them, side by side, rarely). With a tolerance an anchor is one
// pixel and the index holds every region pixel in the colour cells its
// tolerance box touches.
#include <algorithm>
#include <array>
#include <bit>

#include "engine/core/pic_search.h"

namespace orvo::engine::detail {
namespace {

// Pair keys have KeySpace::kPairBits bits; this is none of them.
constexpr std::uint32_t kNoKey = ~std::uint32_t{0};

Probe exact_probe(const TemplatePixel& px, int region_width) {
  Probe p;
  p.offset = px.dy * region_width + px.dx;
  p.dx = static_cast<std::uint16_t>(px.dx);
  p.dy = static_cast<std::uint16_t>(px.dy);
  p.lo = px.color & kRgbMask;
  p.hi = p.lo | 0xFF000000u;
  return p;
}

// Stable order by the magnitude of the estimate (a bucket sort: linear, and
// as good as exact for choosing anchors).
void order_by_magnitude(const std::vector<std::pair<std::uint32_t, int>>& in,
                        std::vector<std::pair<std::uint32_t, int>>& out) {
  std::array<std::uint32_t, 34> start{};
  for (const auto& c : in) ++start[std::bit_width(c.first) + 1];
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  out.resize(in.size());
  for (const auto& c : in) out[start[std::bit_width(c.first)]++] = c;
}

}  // namespace

// Chooses up to 2 (slack + 1) disjoint pixel pairs of the template, rarest
// (by the sample) first: the first slack + 1 are the anchors, the others
// the anchors' groups, and all are indexed so that refine_pairs can pick the
// anchors again on exact counts. False when the template has fewer than
// slack + 1 disjoint pairs.
bool Search::select_pairs(const Template& t, Plan& plan) {
  const int anchors = plan.slack + 1;
  const int n = static_cast<int>(t.opaque.size());
  auto& candidates = s_.pair_candidates;
  candidates.clear();
  for (int j = 0; j + 1 < n; ++j) {
    const TemplatePixel& a = t.opaque[j];
    const TemplatePixel& b = t.opaque[j + 1];
    if (a.dy != b.dy || b.dx != a.dx + 1) continue;
    const std::uint32_t key = keys_.pair_key(a.color, b.color);
    candidates.push_back({s_.pair_counts[keys_.pair_count_key(key)] * sample_step_, j});
  }
  if (static_cast<int>(candidates.size()) < anchors) return false;
  const size_t base = s_.pairs.size();
  auto take = [&](bool rarest_first) {
    s_.pairs.resize(base);
    s_.pixel_used.assign(n, 0);
    if (rarest_first) order_by_magnitude(candidates, s_.sorted_candidates);
    for (const auto& [estimate, j] : rarest_first ? s_.sorted_candidates : candidates) {
      if (s_.pixel_used[j] || s_.pixel_used[j + 1]) continue;
      s_.pixel_used[j] = s_.pixel_used[j + 1] = 1;
      const TemplatePixel& a = t.opaque[j];
      const TemplatePixel& b = t.opaque[j + 1];
      s_.pairs.push_back({exact_probe(a, region_.width), exact_probe(b, region_.width),
                          keys_.pair_key(a.color, b.color), estimate});
      if (static_cast<int>(s_.pairs.size() - base) == 2 * anchors) break;
    }
    return static_cast<int>(s_.pairs.size() - base);
  };
  if (take(true) < anchors) {
    // Taking the rarest first can strand pixels; pairs taken left to right
    // along each run (candidates are in that order) are as many as there
    // can be.
    if (take(false) < anchors) {
      s_.pairs.resize(base);
      return false;
    }
    std::stable_sort(s_.pairs.begin() + static_cast<std::ptrdiff_t>(base), s_.pairs.end(),
                     [](const PixelPair& a, const PixelPair& b) {
                       return std::bit_width(a.estimate) < std::bit_width(b.estimate);
                     });
  }
  plan.pairs_first = base;
  plan.pairs = static_cast<int>(s_.pairs.size() - base);
  return true;
}

void Search::mark_needed(const Plan& plan) {
  // Left all zero by the previous call's build_index.
  const size_t keys = keys_.exact ? size_t{1} << KeySpace::kPairBits : keys_.size();
  if (s_.needed.size() != (keys + 63) / 64) s_.needed.assign((keys + 63) / 64, 0);
  auto set = [&](std::uint32_t k) { s_.needed[k >> 6] |= std::uint64_t{1} << (k & 63); };
  if (keys_.exact) {
    for (int i = 0; i < plan.pairs; ++i) set(s_.pairs[plan.pairs_first + i].key);
    return;
  }
  for (int i = 0; i <= plan.slack; ++i) {
    const CellBox c = cell_box(s_.probes[plan.first + i], keys_.bits);
    for (int r = c.r0; r <= c.r1; ++r) {
      for (int g = c.g0; g <= c.g1; ++g) {
        for (int b = c.b0; b <= c.b1; ++b) {
          set((static_cast<std::uint32_t>(r) << (2 * keys_.bits)) | (static_cast<std::uint32_t>(g) << keys_.bits) |
              static_cast<std::uint32_t>(b));
        }
      }
    }
  }
}

// One pass over the region collects every position whose key some anchor
// needs, grouped by key and in raster order within a key.
void Search::build_index() {
  if (keys_.exact) assign_slots();
  s_.staged.clear();
  const int w = region_.width;
  const std::uint64_t* needed = s_.needed.data();
  auto is_needed = [&](std::uint32_t k) { return (needed[k >> 6] >> (k & 63) & 1u) != 0; };
  auto stage = [&](std::uint32_t key, int x, int y, std::uint32_t color, std::uint32_t right) {
    s_.staged.push_back({key, {static_cast<std::uint32_t>(y * w + x), static_cast<std::uint16_t>(x),
                               static_cast<std::uint16_t>(y), color & kRgbMask, right & kRgbMask}});
  };
  for (int y = 0; y < region_.height; ++y) {
    const std::uint32_t* row = region_.pixels + static_cast<size_t>(y) * w;
    if (!keys_.exact) {
      for (int x = 0; x < w; ++x) {
        const std::uint32_t k = keys_.key(row[x]);
        if (is_needed(k)) stage(k, x, y, row[x], 0);
      }
    } else if (level_ == SimdLevel::avx2 && w > 1) {
      s_.row_hits.resize(w);
      const int n = collect_needed_pairs_avx2(row, w - 1, reinterpret_cast<const std::uint32_t*>(needed),
                                              KeySpace::kPairBits, s_.row_hits.data());
      for (int i = 0; i < n; ++i) {
        const int x = static_cast<int>(s_.row_hits[i]);
        stage(keys_.pair_key(row[x], row[x + 1]), x, y, row[x], row[x + 1]);
      }
    } else {
      for (int x = 0; x + 1 < w; ++x) {
        const std::uint32_t k = keys_.pair_key(row[x], row[x + 1]);
        if (is_needed(k)) stage(k, x, y, row[x], row[x + 1]);
      }
    }
  }
  if (keys_.exact) {
    // Few positions (the anchors' own, and a few sharing their key), staged
    // in raster order: grouped by their key's slot with one counting pass,
    // so each group stays in raster order and is found by its slot.
    const size_t slots = s_.offsets.size() - 1;
    std::fill(s_.offsets.begin(), s_.offsets.end(), 0);
    for (Staged& st : s_.staged) {
      st.key = slot_of(st.key);
      ++s_.offsets[st.key + 1];
    }
    for (size_t k = 1; k <= slots; ++k) s_.offsets[k] += s_.offsets[k - 1];
    s_.entries.resize(s_.staged.size());
    for (const Staged& st : s_.staged) s_.entries[s_.offsets[st.key]++] = st.entry;
    for (size_t k = slots; k > 0; --k) s_.offsets[k] = s_.offsets[k - 1];
    s_.offsets[0] = 0;
  } else {
    s_.offsets.assign(keys_.size() + 1, 0);
    for (const Staged& st : s_.staged) ++s_.offsets[st.key + 1];
    for (size_t k = 1; k < s_.offsets.size(); ++k) s_.offsets[k] += s_.offsets[k - 1];
    s_.entries.resize(s_.staged.size());
    // offsets[k] serves as key k's write cursor; afterwards offsets[k] is
    // the end of key k, so shifting by one restores the starts.
    for (const Staged& st : s_.staged) s_.entries[s_.offsets[st.key]++] = st.entry;
    for (size_t k = s_.offsets.size() - 1; k > 0; --k) s_.offsets[k] = s_.offsets[k - 1];
    s_.offsets[0] = 0;
  }
  std::fill(s_.needed.begin(), s_.needed.end(), 0);
}

// The sample only estimated how common each pair is; the index knows. Of
// the indexed pairs, the slack + 1 with the fewest entries become the
// anchors (moved to the front, the others keep their order).
void Search::refine_pairs(const Plan& plan) {
  const int anchors = plan.slack + 1;
  if (plan.pairs == anchors) return;
  PixelPair* pairs = s_.pairs.data() + plan.pairs_first;
  s_.refine.resize(plan.pairs);
  for (int i = 0; i < plan.pairs; ++i) {
    const auto [from, to] = pair_entries(pairs[i].slot);
    s_.refine[i] = {static_cast<std::uint32_t>(to - from), i};
  }
  std::nth_element(s_.refine.begin(), s_.refine.begin() + anchors, s_.refine.end());
  auto by_index = [](const auto& a, const auto& b) { return a.second < b.second; };
  std::sort(s_.refine.begin(), s_.refine.begin() + anchors, by_index);
  std::sort(s_.refine.begin() + anchors, s_.refine.end(), by_index);
  s_.reordered.resize(plan.pairs);
  for (int i = 0; i < plan.pairs; ++i) s_.reordered[i] = pairs[s_.refine[i].second];
  std::copy(s_.reordered.begin(), s_.reordered.end(), pairs);
}

std::uint64_t Search::search_index(const Plan& plan, const ScanOrder& order) {
  if (keys_.exact) return search_pairs(plan, order);
  // Anchor i's group: the probes at i + m (slack + 1), rarest first.
  const Probe* probes = s_.probes.data() + plan.first;
  const int stride = plan.slack + 1;
  const std::uint32_t* pixels = region_.pixels;
  const int w = region_.width;
  s_.candidates.clear();
  for (int i = 0; i < stride; ++i) {
    const Probe& a = probes[i];
    const CellBox c = cell_box(a, keys_.bits);
    for (int r = c.r0; r <= c.r1; ++r) {
      for (int g = c.g0; g <= c.g1; ++g) {
        const std::uint32_t row_key =
            (static_cast<std::uint32_t>(r) << (2 * keys_.bits)) | (static_cast<std::uint32_t>(g) << keys_.bits);
        for (std::uint32_t e = s_.offsets[row_key + c.b0]; e < s_.offsets[row_key + c.b1 + 1]; ++e) {
          const Entry& en = s_.entries[e];
          if (!within(en.color, a.lo, a.hi)) continue;
          const int ox = en.x - a.dx, oy = en.y - a.dy;
          if (ox < 0 || oy < 0 || ox > order.max_x || oy > order.max_y) continue;
          const std::uint32_t* origin = pixels + static_cast<size_t>(oy) * w + ox;
          bool group_ok = true;
          for (int m = 1, j = i + stride; m <= kGroupChecks && j < plan.count; ++m, j += stride) {
            if (!within(origin[probes[j].offset], probes[j].lo, probes[j].hi)) {
              group_ok = false;
              break;
            }
          }
          if (group_ok) s_.candidates.push_back(order.key(ox, oy));
        }
      }
    }
  }
  return verify_candidates(plan, order);
}

// Exact colours: anchor pair i's group is the indexed pair slack + 1 + i,
// when there is one.
std::uint64_t Search::search_pairs(const Plan& plan, const ScanOrder& order) {
  const PixelPair* pairs = s_.pairs.data() + plan.pairs_first;
  const int stride = plan.slack + 1;
  const std::uint32_t* pixels = region_.pixels;
  const int w = region_.width;
  s_.candidates.clear();
  for (int i = 0; i < stride; ++i) {
    const PixelPair& a = pairs[i];
    const PixelPair* member = stride + i < plan.pairs ? &pairs[stride + i] : nullptr;
    const auto [from, to] = pair_entries(a.slot);
    for (const Entry* e = from; e != to; ++e) {
      const Entry& en = *e;
      if (en.color != a.left.lo || en.right != a.right.lo) continue;  // another pair with the same hash
      const int ox = en.x - a.left.dx, oy = en.y - a.left.dy;
      if (ox < 0 || oy < 0 || ox > order.max_x || oy > order.max_y) continue;
      if (member) {
        const std::uint32_t* origin = pixels + static_cast<size_t>(oy) * w + ox;
        if ((origin[member->left.offset] & kRgbMask) != member->left.lo ||
            (origin[member->right.offset] & kRgbMask) != member->right.lo) {
          continue;
        }
      }
      s_.candidates.push_back(order.key(ox, oy));
    }
  }
  return verify_candidates(plan, order);
}

ScanProbes Search::template_probes(const Plan& plan) {
  const Template& t = *plan.t;
  s_.scan_offset.resize(plan.count);
  s_.scan_lo.resize(plan.count);
  s_.scan_hi.resize(plan.count);
  for (int j = 0; j < plan.count; ++j) {
    const Probe p = exact_probe(t.opaque[j], region_.width);
    s_.scan_offset[j] = p.offset;
    s_.scan_lo[j] = p.lo;
    s_.scan_hi[j] = p.hi;
  }
  return {s_.scan_offset.data(), s_.scan_lo.data(), s_.scan_hi.data(), plan.count, plan.slack, true};
}

// Gives every distinct key of the indexed pairs a slot (a small number),
// so that an anchor finds its entries with one look-up.
void Search::assign_slots() {
  size_t pairs = 0;
  for (const Plan& plan : s_.plans) {
    if (plan.kind == Kind::index) pairs += static_cast<size_t>(plan.pairs);
  }
  const size_t size = std::bit_ceil(std::max<size_t>(2 * pairs, 16));
  s_.slot_keys.assign(size, kNoKey);
  s_.slot_ids.resize(size);
  std::uint32_t next = 0;
  for (const Plan& plan : s_.plans) {
    if (plan.kind != Kind::index) continue;
    for (int i = 0; i < plan.pairs; ++i) {
      PixelPair& pair = s_.pairs[plan.pairs_first + i];
      size_t h = (pair.key * 0x9E3779B1u) & (size - 1);
      while (s_.slot_keys[h] != kNoKey && s_.slot_keys[h] != pair.key) h = (h + 1) & (size - 1);
      if (s_.slot_keys[h] == kNoKey) {
        s_.slot_keys[h] = pair.key;
        s_.slot_ids[h] = next++;
      }
      pair.slot = s_.slot_ids[h];
    }
  }
  s_.offsets.assign(static_cast<size_t>(next) + 1, 0);
}

// Only keys of indexed pairs are staged (their bit in `needed`), so every
// key asked for has a slot.
std::uint32_t Search::slot_of(std::uint32_t key) const {
  const size_t mask = s_.slot_keys.size() - 1;
  size_t h = (key * 0x9E3779B1u) & mask;
  while (s_.slot_keys[h] != key) h = (h + 1) & mask;
  return s_.slot_ids[h];
}

std::pair<const Entry*, const Entry*> Search::pair_entries(std::uint32_t slot) const {
  const Entry* base = s_.entries.data();
  return {base + s_.offsets[slot], base + s_.offsets[slot + 1]};
}

std::uint64_t Search::verify_candidates(const Plan& plan, const ScanOrder& order) {
  std::sort(s_.candidates.begin(), s_.candidates.end());
  s_.candidates.erase(std::unique(s_.candidates.begin(), s_.candidates.end()), s_.candidates.end());
  if (s_.candidates.empty()) return kNone;
  const ScanProbes sp = plan.ordered ? scan_probes(plan) : template_probes(plan);
  const int w = region_.width;
  for (std::uint64_t key : s_.candidates) {
    int x, y;
    order.origin(key, x, y);
    if (matches_at(region_.pixels + static_cast<size_t>(y) * w + x, sp)) return key;
  }
  return kNone;
}

}  // namespace orvo::engine::detail
