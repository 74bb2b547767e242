#pragma once
// The search definitions written the obvious way: every position in scan
// order, every pixel compared. Slow; the fast matchers must agree with it
// on every input.
#include <string>
#include <vector>

#include "engine/core/args.h"
#include "engine/core/pic_matcher.h"
#include "engine/core/surface.h"

namespace orvo::engine::reference {

// templates: the bitmaps as loaded (null: missing). Transparency is decided
// here from the corners, independently of make_template.
MatchResult find_picture(const Image& region, const std::vector<const Image*>& templates,
                         Rgb delta, double similarity, int direction);

// A word's forms, each as rows of '#' (ink) and '.'.
using Mask = std::vector<std::string>;
MatchResult find_words(const Image& region, const std::vector<const std::vector<Mask>*>& words,
                       const std::vector<ColorRange>& ranges, double similarity);

}  // namespace orvo::engine::reference
