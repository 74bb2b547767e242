#pragma once
// Deterministic art for every template name and every searched word: the same
// name always gives the same bitmap, sized like the game element it stands
// for (close buttons, text buttons, icons, portraits, labels).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::sim {

// One line of the template list: the name as the scripts write it, and the
// largest size that fits the smallest rectangle it is searched in (0: no
// bound).
struct TemplateName {
  std::string name;
  int max_width = 0;
  int max_height = 0;
};

// One line of the word list: the word and the colour ranges it is searched in.
struct WordName {
  std::string word;
  std::string colour_ranges;
};

// Lines "name[<TAB>max width<TAB>max height]"; '#' starts a comment line.
std::vector<TemplateName> parse_template_names(std::string_view text, std::vector<std::string>& errors);
// Lines "word<TAB>colour ranges".
std::vector<WordName> parse_word_names(std::string_view text, std::vector<std::string>& errors);

// The relative file path of a template name: folders separated by any run of
// backslashes or slashes ("日常活动\\日常活动.bmp" -> "日常活动/日常活动.bmp").
std::string template_file_path(std::string_view name);

// The bitmap for a name. Transparent ones have kTransparentKey in all four
// corners and around their shape; opaque ones never have four equal corners.
engine::Image make_template_art(const TemplateName& name);

// A word's ink mask: 12 px per CJK character, 7 px per other character, 12
// px high, about half the cells ink.
struct WordMask {
  std::string word;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // row-major, 1 = ink
  bool at(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

WordMask make_word_mask(const std::string& word);

// The first colour of a ranges text ("ffc800-303030|..." -> 0xFFC800).
std::uint32_t first_range_colour(std::string_view colour_ranges);

}  // namespace orvo::sim
