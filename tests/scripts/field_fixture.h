#pragma once
// Rows on simulated clients of field.scn, pressed as the control window
// presses its buttons, on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/timing.h"
#include "tests/support/simulated_rows.h"

namespace orvo::testing {

class FieldFixture : public SimulatedRows {
 protected:
  FieldFixture() : SimulatedRows(16) {}

  // Roster rows 1..n; row i plays scenario row plays[i - 1].
  void play(const std::vector<int>& plays) { SimulatedRows::play("field.scn", plays); }

  // Waits in virtual time for the workers the last press listed.
  bool wait_for_listed(std::int64_t limit_ms = 1'200'000) { return SimulatedRows::wait_for_listed(limit_ms); }

  bool saw_status(AccountRow r, const std::string& text) {
    const std::vector<std::string> seen = statuses(r);
    return std::find(seen.begin(), seen.end(), text) != seen.end();
  }
  bool recorded(AccountRow r, const std::string& kind, const std::string& detail) {
    const std::vector<std::string> found = events(r, kind);
    return std::find(found.begin(), found.end(), detail) != found.end();
  }

  // Key downs and ups, in order: "down 17", "up 17".
  std::vector<std::string> keys(AccountRow r) {
    std::vector<std::string> found;
    for (const sim::Event& e : client(r).events())
      if (e.kind == "keydown" || e.kind == "keyup") found.push_back((e.kind == "keydown" ? "down " : "up ") + e.detail);
    return found;
  }
  // What the row did to its client from at_ms on.
  std::vector<std::string> input_since(AccountRow r, std::int64_t at_ms) {
    std::vector<std::string> found;
    for (const sim::Event& e : client(r).events())
      if (e.time_ms > at_ms && (e.kind == "click" || e.kind == "miss" || e.kind == "keydown" || e.kind == "type"))
        found.push_back(e.kind + " " + e.detail);
    return found;
  }
  bool holds_any_key(AccountRow r) {
    for (int vk : {9, 17, 49, 50, 65, 81, 84, 87, 90, 112, 113})
      if (client(r).held(vk)) return true;
    return false;
  }

};

}  // namespace orvo::testing
