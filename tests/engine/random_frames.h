#pragma once
// Random frames and templates for the differential tests: frames of the
// kinds that stress different parts of the matcher, and copies of a
// template planted right at the edge of its similarity.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/args.h"
#include "engine/core/surface.h"

namespace orvo::engine::testing {

using Rng = std::mt19937;

inline int uniform(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
inline bool chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

inline std::uint32_t clamp_color(int r, int g, int b) {
  auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Frames of the kinds that stress different parts: few colours (many exact
// coincidences), noise around a base colour, uniform noise, and flat areas
// with patches.
inline Image random_frame(Rng& rng, int w, int h) {
  Image im{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h)};
  const int kind = uniform(rng, 0, 3);
  std::vector<std::uint32_t> palette(uniform(rng, 2, 6));
  for (auto& c : palette) c = static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF));
  const int br = uniform(rng, 0, 255), bg = uniform(rng, 0, 255), bb = uniform(rng, 0, 255);
  const int noise = uniform(rng, 1, 40);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t& p = im.at(x, y);
      switch (kind) {
        case 0: p = palette[uniform(rng, 0, static_cast<int>(palette.size()) - 1)]; break;
        case 1:
          p = clamp_color(br + uniform(rng, -noise, noise), bg + uniform(rng, -noise, noise),
                          bb + uniform(rng, -noise, noise));
          break;
        case 2: p = static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF)); break;
        default: p = ((x / 5 + y / 3) % 3 == 0) ? palette[(x * 7 + y) % palette.size()] : palette[0];
      }
    }
  }
  return im;
}

inline Rgb random_delta(Rng& rng) {
  switch (uniform(rng, 0, 5)) {
    case 0:
    case 1: return {0, 0, 0};
    case 2: return {5, 5, 5};
    case 3: return {0x50, 0x50, 0x50};
    case 4: return {static_cast<std::uint8_t>(uniform(rng, 0, 40)), static_cast<std::uint8_t>(uniform(rng, 0, 40)),
                    static_cast<std::uint8_t>(uniform(rng, 0, 40))};
    default: return {static_cast<std::uint8_t>(uniform(rng, 0, 255)), 0, static_cast<std::uint8_t>(uniform(rng, 0, 127))};
  }
}

inline double random_similarity(Rng& rng) {
  static const double kChoices[] = {0.9, 0.9, 0.8, 1.0, 0.5, 0.95, 0.0, -0.5, 1.5, 0.7, 0.33};
  if (chance(rng, 0.2)) return std::uniform_real_distribution<double>(0.3, 1.0)(rng);
  return kChoices[uniform(rng, 0, std::size(kChoices) - 1)];
}

// The opaque pixels of a template as the definition has them.
inline std::vector<std::pair<int, int>> opaque_pixels(const Image& t) {
  const std::uint32_t c = t.at(0, 0);
  const bool corners = t.at(t.width - 1, 0) == c && t.at(0, t.height - 1) == c &&
                       t.at(t.width - 1, t.height - 1) == c;
  std::vector<std::pair<int, int>> all, opaque;
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      all.push_back({x, y});
      if (t.at(x, y) != c) opaque.push_back({x, y});
    }
  }
  return corners && !opaque.empty() ? opaque : all;
}

inline int allowed_mismatches(int n, double s) {
  s = std::clamp(s, 0.0, 1.0);
  return n - static_cast<int>(std::ceil(s * n - 1e-9));
}

// Puts a copy of t into the frame at (ox, oy) with exactly `misses` of its
// opaque pixels pushed out of tolerance (by 128 on every channel) and the
// others moved about within it.
inline void plant(Rng& rng, Image& frame, const Image& t, int ox, int oy, int misses, Rgb d) {
  std::vector<std::pair<int, int>> opaque = opaque_pixels(t);
  std::shuffle(opaque.begin(), opaque.end(), rng);
  for (size_t i = 0; i < opaque.size(); ++i) {
    const auto [x, y] = opaque[i];
    const std::uint32_t c = t.at(x, y);
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    if (static_cast<int>(i) < misses) {
      frame.at(ox + x, oy + y) = c ^ 0x808080u;
      continue;
    }
    if (chance(rng, 0.5)) {
      r += uniform(rng, -d.r, d.r), g += uniform(rng, -d.g, d.g), b += uniform(rng, -d.b, d.b);
    }
    frame.at(ox + x, oy + y) = clamp_color(r, g, b);
  }
}

}  // namespace orvo::engine::testing
