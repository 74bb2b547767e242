#pragma once
// Template search whose cost follows what changed on the screen. One per
// bound window: it keeps the window's last captured pixels (FrameMirror)
// and, per query (rectangle, templates, colour, similarity, direction), the
// last answer. When the rectangle is unchanged since that answer, the
// answer stands; when some rows changed, only the positions whose template
// area meets a changed row are searched again and combined with what still
// holds of the last answer. The result is always exactly what find_picture
// gives on the new capture.
//
// Safe to call from several threads (a row's script and its keepers share
// one window); the lock is not held while searching.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/core/frame_mirror.h"
#include "engine/core/pic_matcher.h"

namespace orvo::engine {

struct PicQuery {
  Rect area;  // clipped to the surface; the capture holds exactly this
  std::span<const std::shared_ptr<const Template>> templates;
  Rgb delta;
  double similarity = 0.9;
  ScanDirection direction = ScanDirection::left_right_top_down;
};

// Pixels kept per window: a 1280x800 client area (4.1 MB) fits. A 32-bit
// process cannot afford that for 200 rows, so it keeps none there and
// searches in full every time.
inline constexpr std::size_t kChangeSearchPixelCap = sizeof(void*) >= 8 ? std::size_t{8} << 20 : 0;

class ChangeAwareSearch {
 public:
  // Queries remembered per window; scripts use a few dozen fixed ones, and
  // the least recently used is forgotten beyond this.
  static constexpr std::size_t kMaxQueries = 64;

  explicit ChangeAwareSearch(std::size_t pixel_cap_bytes = kChangeSearchPixelCap) : mirror_(pixel_cap_bytes) {}

  // The first template of q that matches in `captured` (the pixels of
  // q.area just captured from a surface of surface_width x
  // surface_height), as find_picture; x and y relative to q.area.
  MatchResult find(const Image& captured, int surface_width, int surface_height, const PicQuery& q);

  void clear();

  // How calls were answered, for tests and benchmarks.
  struct Counts {
    std::uint64_t unchanged = 0;  // no row changed: the last answer
    std::uint64_t partial = 0;    // only the changed bands searched
    std::uint64_t full = 0;       // a new query, or the last hit's area changed
  };
  Counts counts() const;
  std::size_t bytes() const;  // memory held: pixels, stamps, queries

 private:
  struct Remembered {
    Rect area;
    std::vector<std::shared_ptr<const Template>> templates;  // held: identity is the key
    std::uint32_t delta = 0;
    std::uint64_t similarity_bits = 0;
    ScanDirection direction{};
    std::uint32_t generation = 0;  // the answer holds for the mirror at this generation
    MatchResult answer;
    std::uint64_t last_used = 0;
  };

  void clear_locked();
  Remembered* lookup(const PicQuery& q);
  void remember(const PicQuery& q, std::uint32_t generation, const MatchResult& answer);
  MatchResult search_changed(const Image& captured, const PicQuery& q, const MatchResult& last,
                             const std::vector<std::uint8_t>& changed);

  mutable std::mutex mutex_;
  FrameMirror mirror_;
  std::vector<Remembered> queries_;
  std::uint64_t uses_ = 0;
  std::uint64_t epoch_ = 0;  // counts fresh starts: a generation of an earlier one means nothing
  Counts counts_;
};

}  // namespace orvo::engine
