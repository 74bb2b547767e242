#include "engine/core/change_search.h"

#include <algorithm>
#include <bit>

namespace orvo::engine {
namespace {

// Whether a comes before b in the order the direction tries positions.
bool earlier(ScanDirection d, const MatchResult& a, const MatchResult& b) {
  const bool bottom_up = d == ScanDirection::left_right_bottom_up || d == ScanDirection::right_left_bottom_up;
  const bool right_to_left = d == ScanDirection::right_left_top_down || d == ScanDirection::right_left_bottom_up;
  if (a.y != b.y) return bottom_up ? a.y > b.y : a.y < b.y;
  return right_to_left ? a.x > b.x : a.x < b.x;
}

struct Band {
  int top, bottom;  // rows of the area, bottom exclusive
};

// The rows to search so that every position of a template up to `tall`
// rows high that meets a changed row lies wholly inside one band; bands
// that would overlap are merged, so no position is in two of them.
void changed_bands(const std::vector<std::uint8_t>& changed, int tall, std::vector<Band>& bands) {
  bands.clear();
  const int h = static_cast<int>(changed.size());
  for (int y = 0; y < h;) {
    if (!changed[y]) {
      ++y;
      continue;
    }
    int end = y;
    while (end < h && changed[end]) ++end;
    const Band b{std::max(0, y - tall + 1), std::min(h, end + tall - 1)};
    if (!bands.empty() && b.top <= bands.back().bottom) {
      bands.back().bottom = b.bottom;
    } else {
      bands.push_back(b);
    }
    y = end;
  }
}

}  // namespace

MatchResult ChangeAwareSearch::find(const Image& captured, int surface_width, int surface_height,
                                    const PicQuery& q) {
  thread_local std::vector<std::uint8_t> changed;
  thread_local std::vector<const Template*> all;
  MatchResult last;
  bool known = false;
  std::uint32_t generation = 0;
  std::uint64_t epoch = 0;
  {
    std::lock_guard lock(mutex_);
    if (mirror_.resize(surface_width, surface_height)) {
      queries_.clear();
      ++epoch_;
    }
    generation = mirror_.update(q.area, captured);
    if (mirror_.exhausted()) {
      clear_locked();
      mirror_.resize(surface_width, surface_height);
      generation = mirror_.update(q.area, captured);
    }
    epoch = epoch_;
    if (Remembered* r = lookup(q)) {
      r->last_used = ++uses_;
      known = true;
      last = r->answer;
      if (!mirror_.changed_rows(q.area, r->generation, changed)) {
        ++counts_.unchanged;
        return last;
      }
    }
  }
  MatchResult answer;
  if (known) {
    answer = search_changed(captured, q, last, changed);
  } else {
    all.clear();
    for (const auto& t : q.templates) all.push_back(t.get());
    answer = find_picture(captured, all, q.delta, q.similarity, q.direction);
  }
  std::lock_guard lock(mutex_);
  ++(known ? counts_.partial : counts_.full);
  if (epoch == epoch_) remember(q, generation, answer);
  return answer;
}

// The last answer says, for the capture it was found on: templates before
// its index match nowhere, and its template matches first at its position
// (templates after it were never looked at). Positions whose area did not
// change keep what they were; only the others are searched.
MatchResult ChangeAwareSearch::search_changed(const Image& captured, const PicQuery& q, const MatchResult& last,
                                              const std::vector<std::uint8_t>& changed) {
  thread_local std::vector<const Template*> list;
  thread_local std::vector<Band> bands;
  const int n = static_cast<int>(q.templates.size());
  const int w = q.area.width();
  const int hit = last.found() ? last.index : n;
  bool hit_holds = false;
  if (hit < n) {
    const Template* t = q.templates[hit].get();
    hit_holds = t != nullptr;
    for (int y = last.y; hit_holds && y < last.y + t->height(); ++y) hit_holds = !changed[y];
  }
  // Templates searched in the changed bands: those known to match nowhere,
  // and the last hit's when its own area is unchanged.
  const int searched = hit_holds ? hit + 1 : hit;
  list.assign(searched, nullptr);
  int tall = 1;
  for (int i = 0; i < searched; ++i) {
    list[i] = q.templates[i].get();
    if (list[i]) tall = std::max(tall, list[i]->height());
  }
  changed_bands(changed, tall, bands);
  if (q.direction == ScanDirection::left_right_bottom_up || q.direction == ScanDirection::right_left_bottom_up) {
    std::reverse(bands.begin(), bands.end());
  }
  // Bands in scan order; a later band can only improve on the template
  // index, so it is searched for the templates before the best so far.
  MatchResult best;
  int limit = searched;
  for (const Band& b : bands) {
    if (limit == 0) break;
    const ImageView view(captured.pixels.data() + static_cast<std::size_t>(b.top) * w, w, b.bottom - b.top);
    const MatchResult r = find_picture(view, std::span(list.data(), limit), q.delta, q.similarity, q.direction);
    if (r.found()) {
      best = {r.index, r.x, r.y + b.top};
      limit = r.index;
    }
  }
  if (best.found() && best.index < hit) return best;
  if (hit_holds) return best.found() && earlier(q.direction, best, last) ? best : last;
  if (hit < n) {
    // The last hit's area changed, and the positions after it were never
    // searched: its template and the later ones are searched in full.
    list.assign(n, nullptr);
    for (int i = hit; i < n; ++i) list[i] = q.templates[i].get();
    return find_picture(captured, list, q.delta, q.similarity, q.direction);
  }
  return best;  // nothing matched before: only a changed position can
}

ChangeAwareSearch::Remembered* ChangeAwareSearch::lookup(const PicQuery& q) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(q.similarity);
  for (Remembered& r : queries_) {
    if (r.area.left != q.area.left || r.area.top != q.area.top || r.area.right != q.area.right ||
        r.area.bottom != q.area.bottom || r.delta != q.delta.packed() || r.similarity_bits != bits ||
        r.direction != q.direction || r.templates.size() != q.templates.size()) {
      continue;
    }
    if (std::equal(r.templates.begin(), r.templates.end(), q.templates.begin())) return &r;
  }
  return nullptr;
}

void ChangeAwareSearch::remember(const PicQuery& q, std::uint32_t generation, const MatchResult& answer) {
  Remembered* r = lookup(q);
  if (!r) {
    if (queries_.size() >= kMaxQueries) {
      queries_.erase(std::min_element(queries_.begin(), queries_.end(), [](const auto& a, const auto& b) {
        return a.last_used < b.last_used;
      }));
    }
    Remembered fresh;
    fresh.area = q.area;
    fresh.templates.assign(q.templates.begin(), q.templates.end());
    fresh.delta = q.delta.packed();
    fresh.similarity_bits = std::bit_cast<std::uint64_t>(q.similarity);
    fresh.direction = q.direction;
    r = &queries_.emplace_back(std::move(fresh));
  } else if (r->generation > generation) {
    return;  // another thread stored the answer for a later capture
  }
  r->generation = generation;
  r->answer = answer;
  r->last_used = ++uses_;
}

void ChangeAwareSearch::clear() {
  std::lock_guard lock(mutex_);
  clear_locked();
}

void ChangeAwareSearch::clear_locked() {
  mirror_.clear();
  queries_.clear();
  ++epoch_;
}

ChangeAwareSearch::Counts ChangeAwareSearch::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

std::size_t ChangeAwareSearch::bytes() const {
  std::lock_guard lock(mutex_);
  std::size_t total = mirror_.bytes() + queries_.capacity() * sizeof(Remembered);
  for (const Remembered& r : queries_) total += r.templates.capacity() * sizeof(r.templates[0]);
  return total;
}

}  // namespace orvo::engine
