#pragma once
// The client's background: a tiled, shaded texture with per-pixel noise, all
// within the background band of palette.h. A new seed gives new noise, as a
// game's animated scenery changes from frame to frame.
#include <cstdint>

#include "engine/core/surface.h"

namespace orvo::sim {

std::uint32_t background_pixel(int x, int y, std::uint64_t seed);

// Fills out (already sized) with the background of the canvas area whose
// top-left corner is (left, top).
void fill_background(engine::Image& out, int left, int top, std::uint64_t seed);

}  // namespace orvo::sim
