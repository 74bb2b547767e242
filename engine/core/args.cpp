#include "engine/core/args.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/text.h"

namespace orvo::engine {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Rgb> parse_rgb(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  std::uint8_t channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_digit(text[2 * i]);
    const int lo = hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Rgb{channel[0], channel[1], channel[2]};
}

std::optional<std::vector<ColorRange>> parse_color_ranges(std::string_view text) {
  std::vector<ColorRange> ranges;
  for (const std::string& piece : split(text, "|")) {
    if (piece.empty()) continue;
    if (piece.size() != 13 || piece[6] != '-') return std::nullopt;
    const auto color = parse_rgb(std::string_view(piece).substr(0, 6));
    const auto delta = parse_rgb(std::string_view(piece).substr(7, 6));
    if (!color || !delta) return std::nullopt;
    ranges.push_back({*color, *delta});
  }
  if (ranges.empty()) return std::nullopt;
  return ranges;
}

Rect search_area(int left, int top, int right, int bottom, int width, int height) {
  // 64-bit so that right = INT_MAX does not overflow when made exclusive.
  const std::int64_t l = std::max<std::int64_t>(left, 0);
  const std::int64_t t = std::max<std::int64_t>(top, 0);
  const std::int64_t r = std::min<std::int64_t>(std::int64_t{right} + 1, std::max(width, 0));
  const std::int64_t b = std::min<std::int64_t>(std::int64_t{bottom} + 1, std::max(height, 0));
  if (r <= l || b <= t) return Rect{};
  return Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
}

ScanDirection scan_direction(int direction) {
  if (direction >= 0 && direction <= 3) return static_cast<ScanDirection>(direction);
  return ScanDirection::left_right_top_down;
}

std::optional<int> required_matches(double similarity, int total) {
  if (std::isnan(similarity)) return std::nullopt;
  if (total <= 0) return 0;
  const double s = std::clamp(similarity, 0.0, 1.0);
  const double needed = std::ceil(s * total - 1e-9);
  return std::clamp(static_cast<int>(needed), 0, total);
}

std::string normalize_resource_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool pending_separator = false;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      pending_separator = true;
      continue;
    }
    if (pending_separator && !out.empty()) out += '/';
    pending_separator = false;
    out += c;
  }
  // A ".." part would leave the resource folder ("..\\x.bmp"): such a name
  // names nothing.
  for (std::size_t start = 0; start <= out.size();) {
    std::size_t end = out.find('/', start);
    if (end == std::string::npos) end = out.size();
    if (end - start == 2 && out.compare(start, 2, "..") == 0) return {};
    start = end + 1;
  }
  return out;
}

std::string format_result(int index, int x, int y) {
  return std::to_string(index) + "|" + std::to_string(x) + "|" + std::to_string(y);
}

}  // namespace orvo::engine
