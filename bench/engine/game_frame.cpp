#include "game_frame.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace orvo::bench {
namespace {

using engine::Image;

struct Color {
  double r, g, b;
};

std::uint32_t pack(Color c) {
  auto ch = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

Color unpack(std::uint32_t p) {
  return {double((p >> 16) & 255), double((p >> 8) & 255), double(p & 255)};
}

Color mix(Color a, Color b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Smooth value noise in [0, 1] with the given cell size.
class ValueNoise {
 public:
  ValueNoise(std::mt19937& rng, int cell) : cell_(cell), grid_(64 * 64) {
    for (auto& v : grid_) v = std::uniform_real_distribution<double>(0, 1)(rng);
  }
  double at(int x, int y) const {
    const double fx = double(x) / cell_, fy = double(y) / cell_;
    const int x0 = int(fx), y0 = int(fy);
    const double tx = smooth(fx - x0), ty = smooth(fy - y0);
    auto g = [&](int gx, int gy) { return grid_[(gy & 63) * 64 + (gx & 63)]; };
    return (g(x0, y0) * (1 - tx) + g(x0 + 1, y0) * tx) * (1 - ty) +
           (g(x0, y0 + 1) * (1 - tx) + g(x0 + 1, y0 + 1) * tx) * ty;
  }

 private:
  static double smooth(double t) { return t * t * (3 - 2 * t); }
  int cell_;
  std::vector<double> grid_;
};

class Painter {
 public:
  Painter(Image& im, std::mt19937& rng) : im_(im), rng_(rng) {}

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  Color saturated() {
    Color c{uniform(0, 255), uniform(0, 255), uniform(0, 255)};
    // Push one channel up and one down, as icon art tends to be.
    double* ch[3] = {&c.r, &c.g, &c.b};
    std::shuffle(ch, ch + 3, rng_);
    *ch[0] = uniform(180, 255);
    *ch[1] = uniform(0, 80);
    return c;
  }

  void set(int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < im_.width && y < im_.height) im_.at(x, y) = pack(c);
  }
  Color get(int x, int y) const { return unpack(im_.at(x, y)); }

  // A panel: vertical gradient with light texture, and a border.
  void panel(int x0, int y0, int x1, int y1, Color top, Color bottom, double grain, Color border, int border_px) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const bool edge = x < x0 + border_px || y < y0 + border_px || x >= x1 - border_px || y >= y1 - border_px;
        Color c = edge ? border : mix(top, bottom, double(y - y0) / std::max(1, y1 - y0 - 1));
        const double n = grain > 0 ? uniform(-grain, grain) : 0;
        set(x, y, {c.r + n, c.g + n, c.b + n});
      }
    }
  }

  // Darkens what is there, as a translucent overlay does.
  void shade(int x0, int y0, int x1, int y1, double keep) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Color c = get(x, y);
        set(x, y, {c.r * keep, c.g * keep, c.b * keep});
      }
    }
  }

  // An icon: a gradient of two colours, a shape of a third, painted noise.
  void icon(int x0, int y0, int size) {
    const Color a = saturated(), b = saturated(), s = saturated();
    const int shape = pick(0, 2);
    const double cx = x0 + size / 2.0 + uniform(-4, 4), cy = y0 + size / 2.0 + uniform(-4, 4);
    const double radius = size * uniform(0.2, 0.4);
    for (int y = y0; y < y0 + size; ++y) {
      for (int x = x0; x < x0 + size; ++x) {
        Color c = mix(a, b, double((x - x0) + (y - y0)) / (2.0 * size));
        const double dx = x - cx, dy = y - cy;
        const bool inside = shape == 0   ? dx * dx + dy * dy < radius * radius
                            : shape == 1 ? std::abs(dx) + std::abs(dy) < radius * 1.3
                                         : std::abs(dx) < radius && std::abs(dy) < radius * 0.5;
        if (inside) c = mix(s, {255, 255, 255}, 0.3 * (1 - std::sqrt(dx * dx + dy * dy) / (radius * 1.5)));
        const double n = uniform(-10, 10);
        set(x, y, {c.r + n, c.g + n + uniform(-3, 3), c.b + n});
      }
    }
  }

  // Text: random glyph cells in an ink colour, with softer edge pixels (not
  // ink) where the font is anti-aliased.
  void text(int x0, int y0, int glyphs, std::uint32_t ink) {
    for (int g = 0; g < glyphs; ++g) {
      const auto rows = glyph_rows(static_cast<std::uint32_t>(rng_()), 11, 12);
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 11; ++x) {
          const int px = x0 + g * 12 + x, py = y0 + y;
          if (rows[y][x] == '#') {
            im_.at(px, py) = ink;
          } else if (x > 0 && rows[y][x - 1] == '#' && pick(0, 2) == 0) {
            set(px, py, mix(get(px, py), unpack(ink), 0.5));
          }
        }
      }
    }
  }

 private:
  Image& im_;
  std::mt19937& rng_;
};

}  // namespace

std::vector<std::string> glyph_rows(std::uint32_t seed, int width, int height) {
  std::mt19937 rng(seed);
  std::vector<std::string> rows(height, std::string(width, '.'));
  // Strokes: a few horizontal and vertical bars, as CJK glyphs have.
  for (int s = 0; s < 5; ++s) {
    const bool horizontal = rng() % 2;
    const int at = static_cast<int>(rng() % (horizontal ? height : width));
    const int from = static_cast<int>(rng() % 4), to = (horizontal ? width : height) - static_cast<int>(rng() % 4);
    for (int i = from; i < to; ++i) (horizontal ? rows[at][i] : rows[i][at]) = '#';
  }
  return rows;
}

Image game_frame(std::uint32_t seed) {
  const int w = 1280, h = 800;
  Image im{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h)};
  std::mt19937 rng(seed);
  Painter p(im, rng);

  // Terrain: grass and earth blended by large-scale noise, detail noise on
  // top, and per-pixel grain.
  const ValueNoise large(rng, 96), detail(rng, 12);
  const Color grass{58, 104, 42}, earth{118, 92, 60};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color c = mix(grass, earth, large.at(x, y));
      const double d = (detail.at(x, y) - 0.5) * 36 + p.uniform(-7, 7);
      p.set(x, y, {c.r + d, c.g + d + p.uniform(-3, 3), c.b + d});
    }
  }
  // Objects: characters, trees, stones as shaded blobs.
  for (int i = 0; i < 60; ++i) {
    const Color c = {p.uniform(20, 230), p.uniform(20, 230), p.uniform(20, 230)};
    const double cx = p.uniform(0, w), cy = p.uniform(0, h), rx = p.uniform(6, 40), ry = p.uniform(6, 50);
    for (int y = int(cy - ry); y < cy + ry; ++y) {
      for (int x = int(cx - rx); x < cx + rx; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry, r2 = dx * dx + dy * dy;
        if (r2 < 1) p.set(x, y, mix(c, {0, 0, 0}, 0.5 * r2 + p.uniform(0, 0.08)));
      }
    }
  }

  // Mini-map and map-name strip, top right.
  p.panel(1100, 40, 1272, 210, {26, 26, 36}, {26, 26, 36}, 0, {140, 122, 80}, 2);
  for (int y = 44; y < 206; ++y) {
    for (int x = 1104; x < 1268; ++x) {
      const double d = (detail.at(x * 3, y * 3) - 0.5) * 60;
      p.set(x, y, {70 + d, 90 + d, 60 + d});
    }
  }
  p.shade(1129, 5, 1277, 35, 0.35);
  p.text(1160, 14, 4, 0xFFFFFF);

  // Top-centre panel: title, buff icons, quest lines.
  p.panel(432, 9, 720, 222, {40, 34, 30}, {24, 20, 18}, 2, {104, 90, 58}, 2);
  p.text(520, 16, 6, 0xFFE080);
  for (int i = 0; i < 9; ++i) p.icon(442 + i * 30, 40, 28);
  for (int line = 0; line < 8; ++line) p.text(444, 80 + line * 17, p.pick(8, 21), line % 3 ? 0xE0E0E0 : 0x00FF46);

  // A popup with a title bar and a close button.
  p.panel(300, 240, 700, 520, {16, 16, 16}, {16, 16, 16}, 0, {120, 100, 60}, 3);
  p.panel(303, 243, 697, 268, {90, 60, 30}, {50, 34, 18}, 1, {90, 60, 30}, 0);
  p.text(460, 250, 4, 0xFFFFFF);
  p.panel(674, 246, 692, 264, {170, 30, 24}, {120, 18, 14}, 0, {230, 200, 150}, 1);
  for (int i = 0; i < 12; ++i) {
    p.set(677 + i, 249 + i, {255, 255, 255});
    p.set(688 - i, 249 + i, {255, 255, 255});
  }
  for (int line = 0; line < 6; ++line) p.text(320, 290 + line * 20, p.pick(10, 28), 0xD8D8D8);
  p.panel(440, 470, 560, 500, {150, 120, 60}, {100, 78, 40}, 1, {220, 190, 120}, 1);
  p.text(476, 479, 2, 0xFFFFFF);

  // Message area: translucent, lines in the chat colours.
  p.shade(1082, 500, 1261, 657, 0.4);
  const std::uint32_t inks[] = {0x00FF46, 0x00FF00, 0xDA70D6, 0xFFFFFF, 0xFFFF00};
  for (int line = 0; line < 9; ++line) p.text(1086, 503 + line * 17, p.pick(5, 14), inks[p.pick(0, 4)]);

  // Skill bar: a textured panel with twenty slots, most holding an icon.
  p.panel(116, 667, 1170, 800, {46, 36, 26}, {30, 24, 16}, 3, {120, 100, 62}, 2);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 20; ++i) {
      const int x = 130 + i * 51, y = 676 + row * 58;
      p.panel(x, y, x + 46, y + 46, {20, 16, 12}, {20, 16, 12}, 0, {106, 90, 58}, 2);
      if (p.pick(0, 9) < 8) p.icon(x + 3, y + 3, 40);
    }
  }
  return im;
}

}  // namespace orvo::bench
