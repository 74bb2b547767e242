#pragma once
// Scenarios place decoys just outside the rectangles the scripts search and
// on the far side of the direction they search: a decoy found or clicked
// means a rectangle, a direction or an offset is wrong, whatever the test
// itself asserted. Fixtures call this when their workers have ended.
#include <gtest/gtest.h>

#include <string>

#include "simulator/client.h"

namespace orvo::testing {

inline void expect_no_decoy_touched(const sim::Client& client, const std::string& who) {
  for (const sim::Event& e : client.events())
    if (e.kind.rfind("bad-", 0) == 0) ADD_FAILURE() << who << " at " << e.time_ms << " ms: " << e.kind << " " << e.detail;
}

}  // namespace orvo::testing
