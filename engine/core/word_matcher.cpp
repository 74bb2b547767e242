#include "engine/core/word_matcher.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace orvo::engine {
namespace {

// The region's ink as bit rows, padded so that a glyph row (up to 256 bits)
// can be read from any x without a bounds test.
class InkBits {
 public:
  InkBits(const Image& region, std::span<const ColorRange> ranges)
      : words_per_row_((region.width + 63) / 64 + kMaxGlyphSide / 64 + 1) {
    // Ranges as per-channel bounds, duplicates dropped (the check-in list
    // names two colours twice); exact colours apart, as one comparison.
    std::vector<std::uint32_t> exact;
    std::vector<std::array<int, 6>> boxes;
    for (const ColorRange& r : ranges) {
      if (r.delta == Rgb{}) {
        if (std::find(exact.begin(), exact.end(), r.color.packed()) == exact.end()) exact.push_back(r.color.packed());
        continue;
      }
      const std::array<int, 6> box = {r.color.r - r.delta.r, r.color.r + r.delta.r, r.color.g - r.delta.g,
                                      r.color.g + r.delta.g, r.color.b - r.delta.b, r.color.b + r.delta.b};
      if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) boxes.push_back(box);
    }
    auto ink = [&](std::uint32_t p) {
      p &= 0xFFFFFFu;
      for (std::uint32_t c : exact) {
        if (p == c) return true;
      }
      const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
      for (const auto& box : boxes) {
        if (r >= box[0] && r <= box[1] && g >= box[2] && g <= box[3] && b >= box[4] && b <= box[5]) return true;
      }
      return false;
    };
    bits_.assign(static_cast<size_t>(words_per_row_) * region.height, 0);
    for (int y = 0; y < region.height; ++y) {
      std::uint64_t* row = bits_.data() + static_cast<size_t>(y) * words_per_row_;
      const std::uint32_t* px = region.pixels.data() + static_cast<size_t>(y) * region.width;
      for (int x = 0; x < region.width; ++x) {
        if (ink(px[x])) row[x / 64] |= std::uint64_t{1} << (x % 64);
      }
    }
  }

  // The 64 ink bits of row y from x on.
  std::uint64_t bits_at(int x, int y) const {
    const std::uint64_t* row = bits_.data() + static_cast<size_t>(y) * words_per_row_ + x / 64;
    const int shift = x % 64;
    return shift ? (row[0] >> shift) | (row[1] << (64 - shift)) : row[0];
  }

 private:
  int words_per_row_;
  std::vector<std::uint64_t> bits_;
};

// Disagreeing cells of the glyph at (x, y), counted until they exceed slack.
inline int disagreements(const InkBits& ink, const Glyph& g, int x, int y, int slack) {
  int misses = 0;
  const int last_bits = g.width % 64;
  const std::uint64_t last_mask = last_bits ? (std::uint64_t{1} << last_bits) - 1 : ~std::uint64_t{0};
  for (int r = 0; r < g.height; ++r) {
    const std::uint64_t* mask = g.row(r);
    for (int j = 0; j < g.words_per_row; ++j) {
      std::uint64_t diff = ink.bits_at(x + 64 * j, y + r) ^ mask[j];
      if (j == g.words_per_row - 1) diff &= last_mask;
      misses += std::popcount(diff);
    }
    if (misses > slack) break;
  }
  return misses;
}

// The first position of g in the region (rows from the top, each from the
// left) before `before` (a position already found), or {-1, -1}.
inline std::pair<int, int> first_position(const InkBits& ink, const Image& region, const Glyph& g, int slack,
                                          std::pair<int, int> before) {
  for (int y = 0; y <= region.height - g.height; ++y) {
    if (before.first >= 0 && y > before.second) break;
    const int x_end = before.first >= 0 && y == before.second ? before.first : region.width - g.width + 1;
    for (int x = 0; x < x_end; ++x) {
      if (disagreements(ink, g, x, y, slack) <= slack) return {x, y};
    }
  }
  return {-1, -1};
}

// The same loop built twice: with the CPU's popcount instruction where it
// has one (nearly every x86 since 2008), and with the portable fallback.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) std::pair<int, int> first_position_popcnt(const InkBits& ink, const Image& region,
                                                                           const Glyph& g, int slack,
                                                                           std::pair<int, int> before) {
  return first_position(ink, region, g, slack, before);
}
bool has_popcnt() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt");
}
#else
std::pair<int, int> first_position_popcnt(const InkBits& ink, const Image& region, const Glyph& g, int slack,
                                          std::pair<int, int> before) {
  return first_position(ink, region, g, slack, before);
}
bool has_popcnt() { return false; }
#endif

}  // namespace

MatchResult find_words(const Image& region, std::span<const std::vector<Glyph>* const> words,
                       std::span<const ColorRange> ranges, double similarity) {
  if (!required_matches(similarity, 1) || region.width <= 0 || region.height <= 0 ||
      region.pixels.size() < static_cast<size_t>(region.width) * region.height) {
    return {};
  }
  bool any = false;
  for (const auto* forms : words) any = any || (forms && !forms->empty());
  if (!any) return {};
  const InkBits ink(region, ranges);
  static const bool popcnt = has_popcnt();
  for (size_t i = 0; i < words.size(); ++i) {
    if (!words[i]) continue;
    MatchResult best;
    for (const Glyph& g : *words[i]) {
      if (g.width > region.width || g.height > region.height) continue;
      const int cells = g.width * g.height;
      const int slack = cells - *required_matches(similarity, cells);
      // Only positions before the best found so far in scan order can win.
      const std::pair<int, int> before = best.found() ? std::pair{best.x, best.y} : std::pair{-1, -1};
      const auto [x, y] = popcnt ? first_position_popcnt(ink, region, g, slack, before)
                                 : first_position(ink, region, g, slack, before);
      if (x >= 0) best = {static_cast<int>(i), x, y};
    }
    if (best.found()) return best;
  }
  return {};
}

}  // namespace orvo::engine
