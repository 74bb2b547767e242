#pragma once
// Word search over a region: the first word of a list, any of its drawn
// forms, that matches the region's ink.
#include <span>
#include <vector>

#include "engine/core/dictionary.h"
#include "engine/core/pic_matcher.h"

namespace orvo::engine {

// A pixel is ink when it lies within any range. A form of width x height
// matches at a position wholly inside the region when at least
// required_matches(similarity, width * height) of its cells agree (ink under
// '#', no ink under '.'). The result is the first word in list order that
// matches, at its first position in rows from the top, each row from the
// left; of a word's forms, the one matching earliest in that order. Null
// entries (unknown words) never match but keep their index.
MatchResult find_words(const Image& region, std::span<const std::vector<Glyph>* const> words,
                       std::span<const ColorRange> ranges, double similarity);

}  // namespace orvo::engine
