#pragma once
// Roster rows on simulated clients, each with its own in-process engine,
// and the feature buttons pressed as the control window presses them: the
// program state of ProgramFixture on virtual time.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/feature_table.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {

class SimulatedRows : public ProgramFixture {
 protected:
  explicit SimulatedRows(std::uint64_t seed = 7) : ProgramFixture(seed) {
    engine_of = [this](AccountRow r) -> AutomationEngine& { return *engines.at(r); };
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
      add_row("account" + std::to_string(r) + "=secret" + std::to_string(r), engines[r]->window());
    }
  }

  // The button pressed with item chosen in its list.
  void press(std::string_view caption, const std::string& item) {
    const Feature* feature = find_feature(caption);
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(feature->entry, nullptr) << caption << " starts nothing";
    controls.set_text(*feature->list, item);
    const FeatureEntry entry = feature->entry;
    WorkerList& list = feature->side_list ? workers.side_worker_list() : workers.worker_list();
    row_workers.start_feature_rows(
        list, [this, entry](AccountRow r) { entry(session, r); }, std::string(feature->mark_text),
        feature->mark_pause_ms, feature->settle_ms, feature->spacing_ms, row_windows.size());
  }

  sim::Client& client(AccountRow r) { return engines.at(r)->client(); }
  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& e : client(r).events())
      if (e.kind == kind) details.push_back(e.detail);
    return details;
  }

  std::map<AccountRow, std::unique_ptr<sim::SimulatedEngine>> engines;
};

}  // namespace orvo::testing
