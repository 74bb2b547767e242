#pragma once
// The word dictionary ("zk.txt"): one line per drawn word, a TAB-separated
// word, width, height and a '#'/'.' mask (format in docs/engine.md). The
// file is GBK; parse() takes its text already decoded to UTF-8.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/args.h"
#include "engine/core/surface.h"

namespace orvo::engine {

inline constexpr int kMaxGlyphSide = 256;

// One drawn form of a word: bit x of row y is set where the mask has ink.
struct Glyph {
  int width = 0, height = 0;
  int words_per_row = 0;  // 64-bit words per row
  std::vector<std::uint64_t> rows;
  const std::uint64_t* row(int y) const { return rows.data() + static_cast<size_t>(y) * words_per_row; }
};

struct DictionaryReport {
  int entries = 0;
  int malformed = 0;
  int first_malformed_line = 0;  // 1-based; 0 when every line was read
  std::string first_problem;
};

class Dictionary {
 public:
  // Reads every well-formed entry; a malformed line is skipped and counted.
  static Dictionary parse(std::string_view utf8_text, DictionaryReport* report = nullptr);

  // The forms of a word in file order, or null when the word is unknown.
  const std::vector<Glyph>* find(std::string_view word) const;
  size_t size() const { return words_.size(); }

 private:
  std::unordered_map<std::string, std::vector<Glyph>> words_;
};

// Whether a pixel lies within any of the ranges (|a - b| <= delta per channel).
bool is_ink(std::uint32_t pixel, std::span<const ColorRange> ranges);

// The dictionary line (UTF-8, no line break) for word as drawn in image,
// where ink is any pixel within the ranges.
std::string dictionary_entry(std::string_view word, const Image& image,
                             std::span<const ColorRange> ranges);

}  // namespace orvo::engine
