#pragma once
// The 段位, 装改 and 执行 buttons against simulated clients on virtual time:
// one client per roster row, pressed as the control window presses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/simulated_rows.h"

namespace orvo::testing {

class ArenaExchangeRows : public SimulatedRows {
 protected:
  ArenaExchangeRows() : SimulatedRows(17) {}

  // What the row did to its client from at_ms on: clicks, keys, wheel, typing.
  std::vector<std::string> input_since(AccountRow r, std::int64_t at_ms) {
    std::vector<std::string> found;
    for (const sim::Event& e : client(r).events())
      if (e.time_ms > at_ms && (e.kind == "click" || e.kind == "miss" || e.kind == "keydown" ||
                                e.kind == "wheel" || e.kind == "type" || e.kind == "lost"))
        found.push_back(e.kind + " " + e.detail);
    return found;
  }
  static long count(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
  }
};

}  // namespace orvo::testing
