#include "engine/core/word_matcher.h"

#include <bit>
#include <cstdint>

namespace orvo::engine {
namespace {

// The region's ink as bit rows, padded so that a glyph row (up to 256 bits)
// can be read from any x without a bounds test.
class InkBits {
 public:
  InkBits(const Image& region, std::span<const ColorRange> ranges)
      : words_per_row_((region.width + 63) / 64 + kMaxGlyphSide / 64 + 1) {
    bits_.assign(static_cast<size_t>(words_per_row_) * region.height, 0);
    for (int y = 0; y < region.height; ++y) {
      std::uint64_t* row = bits_.data() + static_cast<size_t>(y) * words_per_row_;
      const std::uint32_t* px = region.pixels.data() + static_cast<size_t>(y) * region.width;
      for (int x = 0; x < region.width; ++x) {
        if (is_ink(px[x], ranges)) row[x / 64] |= std::uint64_t{1} << (x % 64);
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
int disagreements(const InkBits& ink, const Glyph& g, int x, int y, int slack) {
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
  for (size_t i = 0; i < words.size(); ++i) {
    if (!words[i]) continue;
    MatchResult best;
    for (const Glyph& g : *words[i]) {
      if (g.width > region.width || g.height > region.height) continue;
      const int cells = g.width * g.height;
      const int slack = cells - *required_matches(similarity, cells);
      // Only positions before the best found so far in scan order can win.
      for (int y = 0; y <= region.height - g.height; ++y) {
        if (best.found() && y > best.y) break;
        const int x_end = best.found() && y == best.y ? best.x : region.width - g.width + 1;
        bool hit = false;
        for (int x = 0; x < x_end; ++x) {
          if (disagreements(ink, g, x, y, slack) <= slack) {
            best = {static_cast<int>(i), x, y};
            hit = true;
            break;
          }
        }
        if (hit) break;
      }
    }
    if (best.found()) return best;
  }
  return {};
}

}  // namespace orvo::engine
