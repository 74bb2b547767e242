#include "simulator/background.h"

#include "simulator/hash.h"
#include "simulator/palette.h"

namespace orvo::sim {

std::uint32_t background_pixel(int x, int y, std::uint64_t seed) {
  const auto ux = static_cast<std::uint32_t>(x);
  const auto uy = static_cast<std::uint32_t>(y);
  // Flagstones of 32 px in two shades, a slow diagonal shading, then noise.
  const int tile = static_cast<int>(((ux >> 5) + (uy >> 5)) & 1u) * 10;
  const int shade = static_cast<int>(((ux + 2 * uy) >> 6) % 8);
  std::uint32_t h = (ux * 0x9E3779B1u) ^ (uy * 0x85EBCA77u) ^ static_cast<std::uint32_t>(seed * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  const int noise = static_cast<int>(h & 15u);
  const int base = kBackgroundLow + 4 + tile + shade + noise;  // 108 .. 147
  return rgb(base - 4 + static_cast<int>((h >> 4) & 3u), base + static_cast<int>((h >> 6) & 3u),
             base - 2);
}

void fill_background(engine::Image& out, int left, int top, std::uint64_t seed) {
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = background_pixel(left + x, top + y, seed);
}

}  // namespace orvo::sim
