#pragma once
// Frames edited as a screen changes between two searches, and a search as a
// script repeats it; shared by the change-aware search's test and fuzz
// target.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/args.h"
#include "engine/core/change_search.h"
#include "engine/core/surface.h"
#include "engine/core/template.h"

namespace orvo::engine::testing {

// r must lie within the frame.
inline Image crop(const Image& frame, const Rect& r) {
  Image out{r.width(), r.height(), std::vector<std::uint32_t>(static_cast<size_t>(r.width()) * r.height())};
  for (int y = 0; y < r.height(); ++y) {
    std::copy_n(frame.pixels.data() + static_cast<size_t>(r.top + y) * frame.width + r.left, r.width(),
                out.pixels.data() + static_cast<size_t>(y) * r.width());
  }
  return out;
}

// What falls outside the frame is dropped.
inline void paste(Image& frame, const Image& t, int x0, int y0) {
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) {
      if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < frame.width && y0 + y < frame.height) frame.at(x0 + x, y0 + y) = t.at(x, y);
    }
  }
}

// A query as a script repeats it: its rectangle (clipped anew to the
// window's size on every call) and its arguments.
struct RepeatedQuery {
  int left, top, right, bottom;
  std::vector<std::shared_ptr<const Template>> templates;
  Rgb delta;
  double similarity;
  ScanDirection direction;
};

// The query on the window's frame now, through the change-aware search and
// through a full search of the same capture. Nothing is searched when the
// rectangle lies outside the frame.
struct BothWays {
  bool searched = false;
  MatchResult change_aware, full;
};

inline BothWays search_both_ways(ChangeAwareSearch& search, const Image& frame, const RepeatedQuery& q) {
  const Rect area = search_area(q.left, q.top, q.right, q.bottom, frame.width, frame.height);
  if (area.empty()) return {};
  const Image captured = crop(frame, area);
  std::vector<const Template*> raw;
  for (const auto& t : q.templates) raw.push_back(t.get());
  BothWays r;
  r.searched = true;
  r.full = find_picture(captured, raw, q.delta, q.similarity, q.direction);
  r.change_aware = search.find(captured, frame.width, frame.height,
                               PicQuery{area, q.templates, q.delta, q.similarity, q.direction});
  return r;
}

}  // namespace orvo::engine::testing
