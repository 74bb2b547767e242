#pragma once
// A bound on a wait for something the game may never show. Reads the
// calling thread's clock, so a bound of minutes passes in a moment of a
// simulated run and in its minutes on the real one.
#include <cstdint>

#include "runtime/clock.h"

namespace orvo {

class Deadline {
 public:
  explicit Deadline(std::int64_t limit_ms) : end_ms_(current_clock().now_ms() + limit_ms) {}
  bool passed() const { return current_clock().now_ms() >= end_ms_; }

 private:
  std::int64_t end_ms_;
};

}  // namespace orvo
