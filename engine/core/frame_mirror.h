#pragma once
// The last pixels captured from one window, and when each part of them last
// changed. A search loop captures the same rectangle of the same client a
// few hundred milliseconds apart and the screen between two captures is
// mostly the same; the mirror tells which rows of a rectangle changed since
// a given moment, so that only those need searching again.
//
// Moments are generations: every capture that changes the mirror takes a
// new one and stamps the parts it changed (a row of up to kBlockColumns
// columns) with it. A part stamped after generation g has changed since g
// (perhaps back and forth: that is still "changed", never the reverse).
//
// Memory is bounded by a cap: rows are kept in strips allocated on first
// use, and strips beyond the cap are never kept; their rows count as
// changed on every capture, which costs a search, never a wrong answer.
// Not thread-safe: the owner locks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::engine {

class FrameMirror {
 public:
  static constexpr int kStripRows = 16;
  static constexpr int kBlockColumns = 64;

  explicit FrameMirror(std::size_t cap_bytes) : cap_bytes_(cap_bytes) {}

  // Starts over for a surface of this size when it differs from the last
  // one (a resized window); true when it started over.
  bool resize(int width, int height);
  void clear();

  // Takes in the pixels just captured from area (clipped to the surface),
  // stamping what differs from the mirror. Returns the generation the
  // mirror is at afterwards: from now on, a part of area stamped after it
  // differs from `captured`.
  std::uint32_t update(const Rect& area, const Image& captured);

  // Marks in changed[y] (y relative to area.top) the rows of area with a
  // part stamped after generation `since`, or not kept at all. True when
  // any row is marked.
  bool changed_rows(const Rect& area, std::uint32_t since, std::vector<std::uint8_t>& changed) const;

  // True when the generations ran out and every stamp was forgotten
  // (after some four billion changes); the caller's generations are void.
  bool exhausted() const { return generation_ >= kUntracked - 1; }

  std::size_t bytes() const;

 private:
  static constexpr std::uint32_t kUntracked = ~std::uint32_t{0};

  std::uint32_t* row(int y) { return strips_[y / kStripRows].get() + static_cast<std::size_t>(y % kStripRows) * width_; }
  bool keep_strip(int strip);

  const std::size_t cap_bytes_;
  int width_ = 0, height_ = 0, blocks_ = 0;
  std::vector<std::unique_ptr<std::uint32_t[]>> strips_;
  std::vector<std::uint32_t> stamps_;  // per row, per block of columns
  std::size_t strip_bytes_held_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace orvo::engine
