#include "simulator/dictionary.h"

#include "core/text.h"

namespace orvo::sim {

std::string format_dictionary(const std::vector<WordMask>& words) {
  std::string out = "# word<TAB>width<TAB>height<TAB>rows ('#' ink, '.' background) joined by '/'\n";
  for (const auto& w : words) {
    out += w.word + '\t' + std::to_string(w.width) + '\t' + std::to_string(w.height) + '\t';
    for (int y = 0; y < w.height; ++y) {
      if (y > 0) out += '/';
      for (int x = 0; x < w.width; ++x) out += w.at(x, y) ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

std::vector<WordMask> parse_dictionary(std::string_view text, std::vector<std::string>& errors) {
  std::vector<WordMask> words;
  int number = 0;
  for (std::string_view line : split(text, "\n")) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto fields = split(line, "\t");
    WordMask w;
    bool ok = fields.size() == 4 && !fields[0].empty();
    if (ok) {
      w.word = fields[0];
      w.width = to_int(fields[1]);
      w.height = to_int(fields[2]);
      ok = w.width >= 1 && w.width <= 256 && w.height >= 1 && w.height <= 256 &&
           std::to_string(w.width) == fields[1] && std::to_string(w.height) == fields[2];
    }
    if (ok) {
      const auto rows = split(fields[3], "/");
      ok = static_cast<int>(rows.size()) == w.height;
      for (std::size_t y = 0; ok && y < rows.size(); ++y) {
        ok = static_cast<int>(rows[y].size()) == w.width;
        for (char c : rows[y]) {
          if (c != '#' && c != '.') ok = false;
          w.ink.push_back(c == '#' ? 1 : 0);
        }
      }
    }
    if (!ok) {
      errors.push_back("zk.txt line " + std::to_string(number) + ": malformed entry skipped");
      continue;
    }
    words.push_back(std::move(w));
  }
  return words;
}

}  // namespace orvo::sim
