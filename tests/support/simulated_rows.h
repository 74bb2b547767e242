#pragma once
// Roster rows on simulated clients, each with its own in-process engine
// (searches counted), and the feature buttons pressed as the control window
// presses them: the program state of ProgramFixture on virtual time.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/feature_start.h"
#include "runtime/timing.h"
#include "scripts/feature_table.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/decoy_check.h"
#include "tests/support/program_fixture.h"
#include "tests/support/search_counting_engine.h"

namespace orvo::testing {

class SimulatedRows : public ProgramFixture {
 protected:
  explicit SimulatedRows(std::uint64_t seed = 7) : ProgramFixture(seed) {
    engine_of = [this](AccountRow r) -> AutomationEngine& { return *counting.at(r); };
  }

  void TearDown() override {
    ProgramFixture::TearDown();
    for (const auto& [r, engine] : engines) expect_no_decoy_touched(engine->client(), "row " + std::to_string(r));
  }

  // Appends one ticked row per entry of plays, each on a client of its own
  // playing scenario row plays[i].
  void play(const std::string& scenario, const std::vector<int>& plays, sim::EngineCosts costs = {}) {
    for (int scenario_row : plays) {
      const AccountRow r = roster.row_count() + 1;
      engines[r] = std::make_unique<sim::SimulatedEngine>(
          sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/" + scenario, ORVO_SIM_ASSETS_DIR, "",
                           [this] { return clock.now_ms(); }, scenario_row),
          ORVO_SIM_ASSETS_DIR, costs);
      counting[r] = std::make_unique<SearchCountingEngine>(*engines[r]);
      add_row("account" + std::to_string(r) + "=secret" + std::to_string(r), engines[r]->window());
    }
  }

  // The button pressed with item chosen in its list, as the window presses
  // it (accounts/feature_start.h).
  void press(std::string_view caption, const std::string& item) {
    const Feature* feature = find_feature(caption);
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(feature->entry, nullptr) << caption << " starts nothing";
    controls.set_text(*feature->list, item);
    start_feature(state, *feature);
  }

  // Waits in virtual time (at most limit_ms) for the workers the last press
  // listed.
  bool wait_for_listed(std::int64_t limit_ms = 600'000) {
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
  // The same, until the row's client records kind (with that detail, if
  // given).
  bool run_until_recorded(AccountRow r, const std::string& kind, const std::string& detail = "",
                          std::int64_t limit_ms = 300'000) {
    return run_until(
        [&] {
          for (const sim::Event& e : client(r).events())
            if (e.kind == kind && (detail.empty() || e.detail == detail)) return true;
          return false;
        },
        limit_ms);
  }

  sim::Client& client(AccountRow r) { return engines.at(r)->client(); }
  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& e : client(r).events())
      if (e.kind == kind) details.push_back(e.detail);
    return details;
  }
  std::vector<std::int64_t> times(AccountRow r, const std::string& kind) {
    std::vector<std::int64_t> found;
    for (const sim::Event& e : client(r).events())
      if (e.kind == kind) found.push_back(e.time_ms);
    return found;
  }
  std::int64_t searches(AccountRow r) const { return counting.at(r)->searches(); }

  std::map<AccountRow, std::unique_ptr<sim::SimulatedEngine>> engines;
  std::map<AccountRow, std::unique_ptr<SearchCountingEngine>> counting;
};

}  // namespace orvo::testing
