#include "simulator/art.h"

#include <algorithm>
#include <array>

#include "core/text.h"
#include "simulator/hash.h"
#include "simulator/palette.h"

namespace orvo::sim {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

template <typename F>
void for_each_line(std::string_view text, F f) {
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim(line).empty() || trim(line).front() == '#') continue;
    f(number, line);
  }
}

bool parse_size(std::string_view s, int& out) {
  s = trim(s);
  if (s.empty() || s.size() > 5) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return v > 0;
}

// Template colours: every level combination with a channel at 0 or 255,
// except the transparent key.
const std::vector<std::uint32_t>& template_palette() {
  static const std::vector<std::uint32_t> palette = [] {
    std::vector<std::uint32_t> colours;
    const std::array<int, 4> levels{0, 85, 170, 255};
    for (int r : levels)
      for (int g : levels)
        for (int b : levels) {
          const bool loud = r == 0 || r == 255 || g == 0 || g == 255 || b == 0 || b == 255;
          const std::uint32_t c = rgb(r, g, b);
          if (loud && c != kTransparentKey) colours.push_back(c);
        }
    return colours;
  }();
  return palette;
}

bool contains_any(std::string_view name, std::initializer_list<std::string_view> parts) {
  for (auto p : parts)
    if (name.find(p) != std::string_view::npos) return true;
  return false;
}

// Characters of the file stem without its digits and folder.
int stem_characters(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.size() >= 4 && name.substr(name.size() - 4) == ".bmp") name.remove_suffix(4);
  int count = 0;
  for (unsigned char c : name)
    if ((c & 0xC0) != 0x80 && !(c >= '0' && c <= '9')) ++count;
  return std::max(count, 1);
}

struct Shape {
  int min_w, max_w, min_h, max_h;
  bool transparent;
  bool square;
};

// Sizes like the game's own elements, chosen by what the name says.
Shape shape_for(std::string_view name) {
  std::string_view stem = name;
  const std::size_t slash = stem.find_last_of("\\/");
  if (slash != std::string_view::npos) stem.remove_prefix(slash + 1);
  if (contains_any(stem, {"叉号", "点关闭"})) return {14, 18, 14, 18, true, true};
  if (contains_any(stem, {"工具栏"})) return {24, 24, 24, 24, false, true};
  if (contains_any(stem, {"头像", "脑袋", "肖像", "选择女", "衣服"})) return {32, 44, 32, 44, true, true};
  if (contains_any(stem, {"国家车", "战车", "车夫", "大臣", "家族车", "大将", "图腾", "传送者", "福利姐姐"}) ||
      contains_any(name, {"国家车\\"}))
    return {28, 36, 36, 48, true, false};
  if (contains_any(stem, {"确定", "取消", "关闭", "使用", "抢购", "领取", "报名", "完成", "进入游戏", "复活",
                          "原地", "fh"}))
    return {40, 64, 18, 22, false, false};
  if (contains_any(stem, {"回城卷", "经验丹", "元宝", "宝箱", "箱子", "红包", "剪刀", "cq", "无敌", "孤光残影"}) ||
      stem == "蜻蜓.bmp" || stem == "蜻蜓1.bmp")
    return {24, 32, 24, 32, false, true};
  if (contains_any(stem, {"栏"})) return {64, 80, 18, 22, false, false};
  const int chars = std::clamp(stem_characters(name), 2, 6);
  return {chars * 12 + 4, chars * 12 + 14, 16, 20, false, false};
}

}  // namespace

std::vector<TemplateName> parse_template_names(std::string_view text, std::vector<std::string>& errors) {
  std::vector<TemplateName> names;
  for_each_line(text, [&](int number, std::string_view line) {
    const auto fields = split(line, "\t");
    TemplateName t;
    t.name = std::string(trim(fields[0]));
    const bool sized = fields.size() == 3 && parse_size(fields[1], t.max_width) && parse_size(fields[2], t.max_height);
    if ((fields.size() != 1 && !sized) || t.name.size() < 5 || t.name.substr(t.name.size() - 4) != ".bmp") {
      errors.push_back("line " + std::to_string(number) + ": expected name.bmp[<TAB>width<TAB>height]");
      return;
    }
    names.push_back(std::move(t));
  });
  return names;
}

std::vector<WordName> parse_word_names(std::string_view text, std::vector<std::string>& errors) {
  std::vector<WordName> words;
  for_each_line(text, [&](int number, std::string_view line) {
    const auto fields = split(line, "\t");
    if (fields.size() != 2 || trim(fields[0]).empty() || trim(fields[1]).size() < 13) {
      errors.push_back("line " + std::to_string(number) + ": expected word<TAB>colour ranges");
      return;
    }
    words.push_back({std::string(trim(fields[0])), std::string(trim(fields[1]))});
  });
  return words;
}

std::string template_file_path(std::string_view name) {
  std::string path;
  bool in_separator = false;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!in_separator && !path.empty()) path += '/';
      in_separator = true;
    } else {
      path += c;
      in_separator = false;
    }
  }
  return path;
}

engine::Image make_template_art(const TemplateName& name) {
  ArtRandom random(hash_text(name.name));
  const Shape shape = shape_for(name.name);
  int w = random.between(shape.min_w, shape.max_w);
  int h = shape.square ? w : random.between(shape.min_h, shape.max_h);
  if (shape.square) h = std::clamp(h, shape.min_h, shape.max_h);
  // Leave a margin inside the rectangle the scripts search, so a scene can
  // place the element without touching its edges.
  if (name.max_width > 0) w = std::min(w, std::max(8, name.max_width - 6));
  if (name.max_height > 0) h = std::min(h, std::max(8, name.max_height - 6));

  const auto& palette = template_palette();
  engine::Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * h);
  for (auto& p : image.pixels) p = palette[random.next() % palette.size()];

  if (shape.transparent) {
    // A rounded shape: corners cut on a circle of a quarter of the short side.
    const int r = std::max(3, std::min(w, h) / 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dx = x < r ? r - x : (x >= w - r ? x - (w - 1 - r) : 0);
        const int dy = y < r ? r - y : (y >= h - r ? y - (h - 1 - r) : 0);
        if (dx * dx + dy * dy > r * r) image.at(x, y) = kTransparentKey;
      }
  } else if (image.at(0, 0) == image.at(w - 1, 0) && image.at(0, 0) == image.at(0, h - 1) &&
             image.at(0, 0) == image.at(w - 1, h - 1)) {
    // Four equal corners would make that colour transparent.
    const auto it = std::find(palette.begin(), palette.end(), image.at(0, 0));
    image.at(0, 0) = palette[(static_cast<std::size_t>(it - palette.begin()) + 1) % palette.size()];
  }
  return image;
}

WordMask make_word_mask(const std::string& word) {
  WordMask mask;
  mask.word = word;
  mask.height = 12;
  const std::u16string wide = utf8_to_utf16(word);
  int width = 0;
  for (char16_t c : wide) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair
    width += (c >= 0x2E80 ? 12 : 7) + (width > 0 ? 1 : 0);
  }
  mask.width = std::max(width, 1);
  mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
  ArtRandom random(hash_text(word) ^ 0x5157u);
  for (auto& cell : mask.ink) cell = static_cast<std::uint8_t>(random.next() >> 63);
  return mask;
}

std::uint32_t first_range_colour(std::string_view colour_ranges) {
  std::uint32_t colour = 0;
  for (std::size_t i = 0; i < 6 && i < colour_ranges.size(); ++i) {
    const char c = colour_ranges[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0));
    colour = colour * 16 + static_cast<std::uint32_t>(digit);
  }
  return colour;
}

}  // namespace orvo::sim
