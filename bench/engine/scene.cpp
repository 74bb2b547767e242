#include "scene.h"

#include <algorithm>
#include <random>
#include <unordered_map>

#include "engine/core/pic_matcher.h"
#include "game_frame.h"

namespace orvo::bench {

using namespace orvo::engine;

Image crop(const Image& im, const Rect& r) {
  Image out{r.width(), r.height(), {}};
  out.pixels.reserve(static_cast<size_t>(r.width()) * r.height());
  for (int y = r.top; y < r.bottom; ++y) {
    out.pixels.insert(out.pixels.end(), im.pixels.begin() + static_cast<ptrdiff_t>(y) * im.width + r.left,
                      im.pixels.begin() + static_cast<ptrdiff_t>(y) * im.width + r.right);
  }
  return out;
}

Image area(const Image& frame, int l, int t, int r, int b) {
  return crop(frame, search_area(l, t, r, b, frame.width, frame.height));
}

std::vector<const Template*> pointers(const std::vector<std::unique_ptr<Template>>& list) {
  std::vector<const Template*> out;
  for (const auto& t : list) out.push_back(t.get());
  return out;
}

namespace {

bool found_in(const Image& region, const Template& t, Rgb delta) {
  const Template* one[] = {&t};
  return find_picture(region, one, delta, 0.9, ScanDirection::left_right_top_down).found();
}

double dominant_share(const Template& t) {
  std::unordered_map<std::uint32_t, int> counts;
  int most = 0;
  for (const TemplatePixel& p : t.opaque) most = std::max(most, ++counts[p.color]);
  return double(most) / t.opaque.size();
}

}  // namespace

Scene::Scene()
    : searched(game_frame(1)),
      source(game_frame(2)),
      whole(area(searched, 3, -10, 1272, 795)),
      skill_bar(area(searched, 116, 667, 1169, 801)),
      top_centre(area(searched, 432, 9, 719, 221)),
      messages(area(searched, 1082, 500, 1260, 656)),
      message_colors(*parse_color_ranges(kMessageColors)) {
  std::mt19937 rng(42);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 35; ++i) {
    if (i == 9) {
      close_buttons.push_back(nullptr);
      continue;
    }
    const int w = 10 + 70 * i / 34, h = 10 + 30 * (i * 5 % 7) / 6;
    while (true) {
      int x, y;
      if (i % 3 == 0) {
        const Rect panels[] = {{300, 240, 700, 520}, {432, 9, 720, 222}, {116, 667, 1170, 800}, {1100, 40, 1272, 210}};
        const Rect& p = panels[pick(0, 3)];
        x = pick(p.left, std::max(p.left, p.right - w)), y = pick(p.top, std::max(p.top, p.bottom - h));
      } else {
        x = pick(0, 1280 - w), y = pick(0, 800 - h);
      }
      Image cut = crop(source, {x, y, x + w, y + h});
      if (i % 3 == 1) {
        for (int yy = 0; yy < h; ++yy) {
          for (int xx = 0; xx < w; ++xx) {
            if (xx < 2 || yy < 2 || xx >= w - 2 || yy >= h - 2) cut.at(xx, yy) = 0xFF00FF;
          }
        }
      }
      auto t = std::make_unique<Template>(make_template(std::move(cut)));
      if (dominant_share(*t) > 0.6 || found_in(whole, *t, Rgb{}) || found_in(whole, *t, Rgb{5, 5, 5})) continue;
      close_buttons.push_back(std::move(t));
      break;
    }
  }
  while (icons.size() < 7) {
    const int x = 130 + pick(0, 19) * 51 + 3, y = 676 + pick(0, 1) * 58 + 3;
    auto t = std::make_unique<Template>(make_template(crop(source, {x, y, x + 40, y + 40})));
    const Rgb tolerance{0x50, 0x50, 0x50};
    if (found_in(skill_bar, *t, tolerance) || found_in(top_centre, *t, tolerance)) continue;
    icons.push_back(std::move(t));
  }
  flat_patch.push_back(std::make_unique<Template>(make_template(crop(source, {318, 300, 388, 333}))));

  std::string text;
  const char* names[] = {"检测", "jc", "国标绑银"};
  for (int i = 0; i < 3; ++i) {
    const int glyphs = i == 2 ? 4 : 2, w = glyphs * 12 - 1;
    std::vector<std::string> rows(12, std::string(w, '.'));
    for (int g = 0; g < glyphs; ++g) {
      const auto glyph = glyph_rows(900 + 10 * i + g, 11, 12);
      for (int y = 0; y < 12; ++y) rows[y].replace(g * 12, 11, glyph[y]);
    }
    text += std::string(names[i]) + "\t" + std::to_string(w) + "\t12\t";
    for (int y = 0; y < 12; ++y) text += (y ? "/" : "") + rows[y];
    text += "\n";
  }
  dictionary = Dictionary::parse(text);
  for (const char* n : names) words.push_back(dictionary.find(n));
}

const Scene& scene() {
  static const Scene s;
  return s;
}

}  // namespace orvo::bench
