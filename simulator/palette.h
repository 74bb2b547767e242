#pragma once
// The colours the simulator draws with. They are chosen so that no template
// can match anything but its own rendering, even at the loosest search the
// scripts make (per-channel tolerance 0x50 = 80, 80 % of the pixels, or no
// tolerance at 30 %):
// - template pixels take the levels 0, 85, 170 and 255 per channel, and every
//   one has a channel at 0 or 255; two different template colours therefore
//   differ by at least 85 in some channel;
// - everything else a scene shows (background, boxes, text fields and their
//   text) keeps every channel within kQuietLow..kQuietHigh, at least 88 away
//   from 0 and from 255, so no template pixel is within tolerance of it.
// Words are drawn in the colour the scripts search them in; their
// background never falls inside a word's colour range.
#include <cstdint>

namespace orvo::sim {

inline constexpr int kQuietLow = 88;
inline constexpr int kQuietHigh = 167;

// The background's own narrower band, so that boxes can be told from it.
inline constexpr int kBackgroundLow = 104;
inline constexpr int kBackgroundHigh = 151;

// The corner colour of templates with a transparent shape: our engine
// ignores a colour that all four corners share.
inline constexpr std::uint32_t kTransparentKey = 0xFF00FF;

inline int red(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
inline int green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
inline int blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
inline std::uint32_t rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

inline bool is_quiet_colour(std::uint32_t c) {
  for (int v : {red(c), green(c), blue(c)})
    if (v < kQuietLow || v > kQuietHigh) return false;
  return true;
}

}  // namespace orvo::sim
