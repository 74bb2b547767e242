#pragma once
// The arguments of the search operations as the scripts pass them, read into
// the matcher's terms. Every reader takes any text and says when it cannot
// read it; nothing here throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::engine {

// Per-channel values: a colour or a tolerance.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  std::uint32_t packed() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
  bool operator==(const Rgb&) const = default;
};

// Exactly six hex digits, either case ("505050", "ffFFff"); nothing else.
std::optional<Rgb> parse_rgb(std::string_view text);

// A colour and the per-channel tolerance around it ("ffffff-000000").
struct ColorRange {
  Rgb color, delta;
  bool operator==(const ColorRange&) const = default;
};

// "RRGGBB-DDDDDD" pieces joined by "|". Empty pieces are skipped; any other
// piece that is not of that form makes the whole text unreadable, as does a
// text with no range at all.
std::optional<std::vector<ColorRange>> parse_color_ranges(std::string_view text);

// The scripts' rectangle (left, top, right, bottom, right and bottom
// inclusive: "(3,2)-(1272,795)" ends on pixel 1272) as the half-open area it
// covers, clipped to a width x height surface. Empty when nothing is left.
Rect search_area(int left, int top, int right, int bottom, int width, int height);

// The order in which positions are tried; the first match in that order is
// the result.
enum class ScanDirection {
  left_right_top_down = 0,   // rows from the top, each row from the left
  right_left_top_down = 1,   // rows from the top, each row from the right
  left_right_bottom_up = 2,  // rows from the bottom, each row from the left
  right_left_bottom_up = 3,  // rows from the bottom, each row from the right
};

// 0..3 as above; any other value scans as 0.
ScanDirection scan_direction(int direction);

// How many of total compared pixels must agree for similarity s:
// ceil(s * total), with s clamped to [0, 1] and a little slack so that
// 0.7 * 10 (7.000000000000001 in floating point) asks for 7, not 8.
// std::nullopt when s is not a number.
std::optional<int> required_matches(double similarity, int total);

// A template name as the scripts write it, as a relative path with '/'
// separators: any run of '\' and '/' is one separator ("日常活动\\日常活动.bmp"
// holds two backslashes in the script text), and leading separators are
// dropped, so every name stays under the resource folder; a name with a
// ".." part would leave it and names nothing. "" for a name that names
// nothing.
std::string normalize_resource_name(std::string_view name);

// "index|x|y"; "-1|-1|-1" for no match.
std::string format_result(int index, int x, int y);

inline constexpr const char* kNotFound = "-1|-1|-1";

}  // namespace orvo::engine
