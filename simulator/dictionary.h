#pragma once
// The engine's word dictionary ("zk.txt"): one entry per line,
// word<TAB>width<TAB>height<TAB>rows of '#' (ink) and '.' joined by '/'.
// The file is GBK; these functions work on its UTF-8 text.
#include <string>
#include <string_view>
#include <vector>

#include "simulator/art.h"

namespace orvo::sim {

std::string format_dictionary(const std::vector<WordMask>& words);

// Every well-formed entry; a malformed line is reported in errors and
// skipped. The first entry of a word is the one scenes draw.
std::vector<WordMask> parse_dictionary(std::string_view text, std::vector<std::string>& errors);

}  // namespace orvo::sim
