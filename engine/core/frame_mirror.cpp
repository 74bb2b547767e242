#include "engine/core/frame_mirror.h"

#include <algorithm>
#include <cstring>

namespace orvo::engine {

bool FrameMirror::resize(int width, int height) {
  if (width == width_ && height == height_) return false;
  clear();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  blocks_ = (width_ + kBlockColumns - 1) / kBlockColumns;
  strips_.resize(static_cast<std::size_t>((height_ + kStripRows - 1) / kStripRows));
  stamps_.assign(static_cast<std::size_t>(height_) * blocks_, kUntracked);
  return true;
}

void FrameMirror::clear() {
  strips_.clear();
  stamps_.clear();
  width_ = height_ = blocks_ = 0;
  strip_bytes_held_ = 0;
  generation_ = 0;
}

bool FrameMirror::keep_strip(int strip) {
  if (strips_[strip]) return true;
  const int rows = std::min(kStripRows, height_ - strip * kStripRows);
  const std::size_t bytes = static_cast<std::size_t>(rows) * width_ * sizeof(std::uint32_t);
  if (strip_bytes_held_ + bytes > cap_bytes_) return false;
  strips_[strip] = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(rows) * width_);
  strip_bytes_held_ += bytes;
  return true;
}

std::uint32_t FrameMirror::update(const Rect& area, const Image& captured) {
  std::uint32_t stamp = 0;  // taken at the first change
  const int first_block = area.left / kBlockColumns, last_block = (area.right - 1) / kBlockColumns;
  for (int y = 0; y < area.height(); ++y) {
    const int sy = area.top + y;
    if (!keep_strip(sy / kStripRows)) continue;  // never kept: always "changed"
    const std::uint32_t* in = captured.pixels.data() + static_cast<std::size_t>(y) * area.width();
    std::uint32_t* mine = row(sy) + area.left;
    const std::size_t row_bytes = static_cast<std::size_t>(area.width()) * sizeof(std::uint32_t);
    std::uint32_t* stamps = stamps_.data() + static_cast<std::size_t>(sy) * blocks_;
    bool untracked = false;
    for (int b = first_block; b <= last_block; ++b) untracked = untracked || stamps[b] == kUntracked;
    if (!untracked && std::memcmp(in, mine, row_bytes) == 0) continue;  // the usual case
    for (int b = first_block; b <= last_block; ++b) {
      const int x0 = std::max(b * kBlockColumns, area.left) - area.left;
      const int x1 = std::min((b + 1) * kBlockColumns, area.right) - area.left;
      const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
      if (stamps[b] != kUntracked && std::memcmp(in + x0, mine + x0, bytes) == 0) continue;
      std::memcpy(mine + x0, in + x0, bytes);
      if (!stamp) stamp = ++generation_;
      stamps[b] = stamp;
    }
  }
  return generation_;
}

bool FrameMirror::changed_rows(const Rect& area, std::uint32_t since, std::vector<std::uint8_t>& changed) const {
  changed.assign(static_cast<std::size_t>(std::max(area.height(), 0)), 0);
  const int first_block = area.left / kBlockColumns, last_block = (area.right - 1) / kBlockColumns;
  bool any = false;
  for (int y = 0; y < area.height(); ++y) {
    const int sy = area.top + y;
    bool c = !strips_[sy / kStripRows];
    const std::uint32_t* stamps = stamps_.data() + static_cast<std::size_t>(sy) * blocks_;
    for (int b = first_block; !c && b <= last_block; ++b) c = stamps[b] > since;  // kUntracked is above every g
    changed[y] = c;
    any = any || c;
  }
  return any;
}

std::size_t FrameMirror::bytes() const {
  return strip_bytes_held_ + stamps_.capacity() * sizeof(std::uint32_t) +
         strips_.capacity() * sizeof(std::unique_ptr<std::uint32_t[]>);
}

}  // namespace orvo::engine
