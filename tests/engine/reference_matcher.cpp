#include "reference_matcher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvo::engine::reference {
namespace {

bool close_enough(std::uint32_t a, std::uint32_t b, Rgb d) {
  return std::abs(int((a >> 16) & 255) - int((b >> 16) & 255)) <= d.r &&
         std::abs(int((a >> 8) & 255) - int((b >> 8) & 255)) <= d.g &&
         std::abs(int(a & 255) - int(b & 255)) <= d.b;
}

// Enough agreeing out of total for similarity s: agreeing >= s * total.
bool enough(int agreeing, int total, double s) {
  s = std::min(std::max(s, 0.0), 1.0);
  return agreeing >= s * total - 1e-9;
}

// Positions (x, y) with 0 <= x <= max_x, 0 <= y <= max_y in scan order.
template <typename F>
bool for_each_position(int max_x, int max_y, int direction, F&& f) {
  if (direction < 0 || direction > 3) direction = 0;
  const bool bottom_up = direction >= 2;
  const bool right_to_left = direction == 1 || direction == 3;
  for (int i = 0; i <= max_y; ++i) {
    const int y = bottom_up ? max_y - i : i;
    for (int j = 0; j <= max_x; ++j) {
      const int x = right_to_left ? max_x - j : j;
      if (f(x, y)) return true;
    }
  }
  return false;
}

}  // namespace

MatchResult find_picture(const Image& region, const std::vector<const Image*>& templates,
                         Rgb delta, double similarity, int direction) {
  if (std::isnan(similarity)) return {};
  for (size_t i = 0; i < templates.size(); ++i) {
    const Image* t = templates[i];
    if (!t || t->width > region.width || t->height > region.height) continue;
    const std::uint32_t corner = t->at(0, 0) & 0xFFFFFF;
    bool transparent = (t->at(t->width - 1, 0) & 0xFFFFFF) == corner &&
                       (t->at(0, t->height - 1) & 0xFFFFFF) == corner &&
                       (t->at(t->width - 1, t->height - 1) & 0xFFFFFF) == corner;
    int total = 0;
    for (std::uint32_t p : t->pixels) total += (p & 0xFFFFFF) != corner;
    if (total == 0) transparent = false;
    if (!transparent) total = t->width * t->height;
    MatchResult r;
    for_each_position(region.width - t->width, region.height - t->height, direction,
                      [&](int x, int y) {
                        int agreeing = 0;
                        for (int ty = 0; ty < t->height; ++ty) {
                          for (int tx = 0; tx < t->width; ++tx) {
                            const std::uint32_t p = t->at(tx, ty) & 0xFFFFFF;
                            if (transparent && p == corner) continue;
                            agreeing += close_enough(region.at(x + tx, y + ty), p, delta);
                          }
                        }
                        if (!enough(agreeing, total, similarity)) return false;
                        r = {static_cast<int>(i), x, y};
                        return true;
                      });
    if (r.found()) return r;
  }
  return {};
}

MatchResult find_words(const Image& region, const std::vector<const std::vector<Mask>*>& words,
                       const std::vector<ColorRange>& ranges, double similarity) {
  if (std::isnan(similarity)) return {};
  auto ink = [&](int x, int y) {
    for (const ColorRange& r : ranges) {
      if (close_enough(region.at(x, y), r.color.packed(), r.delta)) return true;
    }
    return false;
  };
  for (size_t i = 0; i < words.size(); ++i) {
    if (!words[i]) continue;
    MatchResult best;
    auto before_best = [&](int x, int y) {
      return !best.found() || y < best.y || (y == best.y && x < best.x);
    };
    for (const Mask& mask : *words[i]) {
      const int h = static_cast<int>(mask.size()), w = static_cast<int>(mask[0].size());
      if (w > region.width || h > region.height) continue;
      for_each_position(region.width - w, region.height - h, 0, [&](int x, int y) {
        int agreeing = 0;
        for (int my = 0; my < h; ++my) {
          for (int mx = 0; mx < w; ++mx) agreeing += ink(x + mx, y + my) == (mask[my][mx] == '#');
        }
        if (!enough(agreeing, w * h, similarity)) return false;
        if (before_best(x, y)) best = {static_cast<int>(i), x, y};
        return true;
      });
    }
    if (best.found()) return best;
  }
  return {};
}

}  // namespace orvo::engine::reference
