// Any bytes as "zk.txt" (GBK): every line is an entry or skipped; the
// entries it yields are searched for in a small frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"
#include "engine/core/dictionary.h"
#include "engine/core/word_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvo::engine;
  const std::string text = orvo::gbk_to_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  DictionaryReport report;
  const Dictionary dict = Dictionary::parse(text, &report);
  if (report.entries < 0 || report.malformed < 0 || (report.malformed > 0) != (report.first_malformed_line > 0)) {
    __builtin_trap();
  }
  // Look up the first word of each line and search for it.
  std::vector<const std::vector<Glyph>*> words;
  for (const std::string& line : orvo::split(text, "\n")) {
    const auto tab = line.find('\t');
    words.push_back(dict.find(line.substr(0, tab)));
    if (words.size() >= 8) break;
  }
  Image frame{64, 24, std::vector<std::uint32_t>(64 * 24)};
  for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = (i * 2654435761u) & 0x01FFFFFF;
  const std::vector<ColorRange> ranges = {{{0xFF, 0xFF, 0xFF}, {0x80, 0x80, 0x80}}};
  find_words(frame, words, ranges, 0.6);
  return 0;
}
