#pragma once
// Rows on simulated clients of field.scn, pressed as the control window
// presses its buttons, on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/timing.h"
#include "scripts/feature_table.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {

class FieldFixture : public ProgramFixture {
 protected:
  FieldFixture() : ProgramFixture(16) {
    engine_of = [this](AccountRow r) -> AutomationEngine& { return *engines.at(r); };
  }

  // Roster rows 1..n; row i plays scenario row plays[i - 1].
  void play(const std::vector<int>& plays) {
    for (int scenario_row : plays) {
      const AccountRow r = roster.row_count() + 1;
      engines[r] = std::make_unique<sim::SimulatedEngine>(
          sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/field.scn", ORVO_SIM_ASSETS_DIR, "",
                           [this] { return clock.now_ms(); }, scenario_row),
          ORVO_SIM_ASSETS_DIR);
      add_row("account" + std::to_string(r) + "=secret" + std::to_string(r), engines[r]->window());
    }
  }

  // The button pressed with the item chosen in its list.
  void press(std::string_view caption, const std::string& item) {
    const Feature* feature = find_feature(caption);
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(feature->entry, nullptr) << caption << " starts nothing";
    controls.set_text(*feature->list, item);
    const FeatureEntry entry = feature->entry;
    row_workers.start_feature_rows(
        workers.worker_list(), [this, entry](AccountRow r) { entry(session, r); },
        std::string(feature->mark_text), feature->mark_pause_ms, feature->settle_ms, feature->spacing_ms,
        row_windows.size());
  }

  // Waits in virtual time for the workers the last press listed.
  bool wait_for_listed(std::int64_t limit_ms = 1'200'000) {
    std::vector<WorkerHandlePtr> handles;
    for (const StartedWorker& started : workers.worker_list().entries()) handles.push_back(started.handle);
    return join_all_within(handles, limit_ms);
  }

  // Lets virtual time pass until done() holds; false after limit_ms.
  template <typename Done>
  bool run_until(Done done, std::int64_t limit_ms = 300'000) {
    const std::int64_t end = clock.now_ms() + limit_ms;
    while (clock.now_ms() < end) {
      if (done()) return true;
      precise_sleep(10);
    }
    return done();
  }
  bool saw_status(AccountRow r, const std::string& text) {
    const std::vector<std::string> seen = statuses(r);
    return std::find(seen.begin(), seen.end(), text) != seen.end();
  }
  bool recorded(AccountRow r, const std::string& kind, const std::string& detail) {
    const std::vector<std::string> found = events(r, kind);
    return std::find(found.begin(), found.end(), detail) != found.end();
  }

  sim::Client& client(AccountRow r) { return engines.at(r)->client(); }
  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& e : client(r).events())
      if (e.kind == kind) details.push_back(e.detail);
    return details;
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

  std::map<AccountRow, std::unique_ptr<sim::SimulatedEngine>> engines;
};

}  // namespace orvo::testing
