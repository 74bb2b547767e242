#pragma once
// A bound on a wait for something the game may never show. Reads the
// calling thread's clock, so a bound of minutes passes in a moment of a
// simulated run and in its minutes on the real one.
#include <cstdint>

#include "runtime/clock.h"
#include "scripts/primitives/steps.h"

namespace orvo {

class Deadline {
 public:
  explicit Deadline(std::int64_t limit_ms) : end_ms_(current_clock().now_ms() + limit_ms) {}
  bool passed() const { return current_clock().now_ms() >= end_ms_; }

 private:
  std::int64_t end_ms_;
};

// Searches until a hit, with `between` between looks; a miss on a
// stopping row, or once limit_ms have passed, gives no hit (the caller
// tells the two apart by the row's stop).
template <typename Between>
Hit look_until(const RowContext& row, const Search& search, std::int64_t limit_ms, Between between) {
  const Deadline deadline(limit_ms);
  for (;;) {
    if (Hit hit = find(row, search)) return hit;
    if (row.stopping() || deadline.passed()) return Hit{};
    between();
  }
}
inline Hit look_until(const RowContext& row, const Search& search, std::int64_t limit_ms) {
  return look_until(row, search, limit_ms, search_again_pause);
}

}  // namespace orvo
