#pragma once
// Game-like 1280x800 frames for the matcher benchmarks: textured, noisy
// terrain with objects, and the client's UI where the scripts search (skill
// bar, top-centre panel, message area, a popup with a close button, the
// mini-map). Two seeds give two frames of the same game: the same layout
// and panel colours, different terrain, icons and text. Templates cut from
// one frame do not occur in the other, as most searches find nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/args.h"
#include "engine/core/surface.h"

namespace orvo::bench {

engine::Image game_frame(std::uint32_t seed);

// The message area's ink colours, as the check-in script passes them.
inline constexpr const char* kMessageColors =
    "00ff46-000000|00ff00-000000|da70d6-000000|00ff46-000000|da70d6-000000";

// Random word drawings ('#'/'.' rows) for the dictionary of the benchmark.
std::vector<std::string> glyph_rows(std::uint32_t seed, int width, int height);

}  // namespace orvo::bench
