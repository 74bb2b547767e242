#include "engine/core/dictionary.h"

#include <cstdlib>

#include "core/text.h"

namespace orvo::engine {
namespace {

// 1..kMaxGlyphSide written as plain decimal digits, or 0.
int read_side(std::string_view text) {
  if (text.empty() || text.size() > 3) return 0;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= kMaxGlyphSide ? v : 0;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The glyph of one line, or why the line is not an entry.
const char* read_entry(std::string_view line, std::string& word, Glyph& glyph) {
  const std::vector<std::string> fields = split(line, "\t");
  if (fields.size() != 4) return "not four TAB-separated fields";
  if (fields[0].empty()) return "empty word";
  const int w = read_side(fields[1]), h = read_side(fields[2]);
  if (!w || !h) return "width and height must be 1 to 256";
  const std::string& mask = fields[3];
  if (mask.size() != static_cast<size_t>(h) * (w + 1) - 1) return "mask size differs from width x height";
  glyph.width = w;
  glyph.height = h;
  glyph.words_per_row = (w + 63) / 64;
  glyph.rows.assign(static_cast<size_t>(h) * glyph.words_per_row, 0);
  bool any_ink = false;
  for (int y = 0; y < h; ++y) {
    const size_t start = static_cast<size_t>(y) * (w + 1);
    if (y > 0 && mask[start - 1] != '/') return "mask rows must be joined by '/'";
    for (int x = 0; x < w; ++x) {
      const char c = mask[start + x];
      if (c == '#') {
        glyph.rows[static_cast<size_t>(y) * glyph.words_per_row + x / 64] |= std::uint64_t{1} << (x % 64);
        any_ink = true;
      } else if (c != '.') {
        return "mask cells must be '#' or '.'";
      }
    }
  }
  // A mask without ink would match any empty patch of the screen.
  if (!any_ink) return "mask has no ink";
  word = fields[0];
  return nullptr;
}

}  // namespace

Dictionary Dictionary::parse(std::string_view text, DictionaryReport* report) {
  Dictionary dict;
  DictionaryReport local;
  DictionaryReport& rep = report ? *report : local;
  rep = DictionaryReport{};
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (blank(line) || line.front() == '#') continue;
    std::string word;
    Glyph glyph;
    if (const char* problem = read_entry(line, word, glyph)) {
      if (rep.malformed++ == 0) {
        rep.first_malformed_line = number;
        rep.first_problem = problem;
      }
      continue;
    }
    dict.words_[word].push_back(std::move(glyph));
    ++rep.entries;
  }
  return dict;
}

const std::vector<Glyph>* Dictionary::find(std::string_view word) const {
  const auto it = words_.find(std::string(word));
  return it == words_.end() ? nullptr : &it->second;
}

bool is_ink(std::uint32_t pixel, std::span<const ColorRange> ranges) {
  const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  for (const ColorRange& range : ranges) {
    if (std::abs(r - range.color.r) <= range.delta.r && std::abs(g - range.color.g) <= range.delta.g &&
        std::abs(b - range.color.b) <= range.delta.b) {
      return true;
    }
  }
  return false;
}

std::string dictionary_entry(std::string_view word, const Image& image,
                             std::span<const ColorRange> ranges) {
  std::string line(word);
  line += '\t' + std::to_string(image.width) + '\t' + std::to_string(image.height) + '\t';
  for (int y = 0; y < image.height; ++y) {
    if (y > 0) line += '/';
    for (int x = 0; x < image.width; ++x) line += is_ink(image.at(x, y), ranges) ? '#' : '.';
  }
  return line;
}

}  // namespace orvo::engine
