#pragma once
// orvo-run's command line, read and checked against the feature table and
// the control window's layout before anything runs.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scripts/feature_table.h"
#include "simulator/faults.h"

namespace orvo::run {

// A feature button pressed at a simulated time, with its list's item.
struct Press {
  std::int64_t at_ms = 0;
  const Feature* feature = nullptr;
  std::string item;  // "" for a button without a list
};

// A button pressed at the start for some rows only, on clients of a
// scenario of their own.
struct Group {
  int first_row = 1, last_row = 1;
  Press press;
  std::string scenario;  // "": --scenario
};

struct RunOptions {
  std::string scenario;
  int rows = 1;
  std::optional<Press> button;  // pressed at the start (after --login)
  std::vector<std::string> checks;
  std::vector<std::pair<std::string, std::string>> texts;
  std::string accounts;  // account file; "" to generate "account<i>=secret<i>"
  bool login = false;
  std::int64_t for_ms = 3'600'000;
  std::optional<std::int64_t> stop_at_ms;
  std::vector<Press> presses;
  std::string assets;
  // The program's own status log (logs/YYYY-MM-DD.log) goes here when set;
  // its clock starts at log_start (local time) and runs on simulated time.
  std::string log_dir;
  std::optional<std::tm> log_start;
  // The watchdog, when set: rows without progress for this long are
  // flagged (and restarted).
  std::optional<std::int64_t> stuck_after_ms;
  bool restart_stuck = false;
  // Buttons for row ranges, pressed with --button's (which takes the rows
  // no group names).
  std::vector<Group> groups;
  // Faults injected into the clients (simulator/faults.h), from this seed.
  std::optional<sim::FaultPlan> faults;
  std::uint64_t fault_seed = 1;
  // A client that goes away under a feature is started again, at most this
  // often per row and hour; 0: never.
  int recover_per_hour = 0;
  // The scenario a client started again shows first (its login); once
  // logged in it goes on as a fresh client of its row's scenario.
  std::string relaunch_scenario;
  // The run's figures after the record (the lines "summary ..."); with
  // summary_only the record is left out (a long run's record would fill
  // memory and hide the figures).
  bool summary = false;
  bool summary_only = false;
};

// The options, or the one-line reason they are wrong.
struct ParsedOptions {
  std::optional<RunOptions> options;
  std::string error;
};

// args without the program name. default_assets is used without --assets,
// default_relaunch without --relaunch-scenario.
ParsedOptions parse_run_options(const std::vector<std::string>& args, const std::string& default_assets,
                                const std::string& default_relaunch = "");

// The usage text.
const char* run_usage();

}  // namespace orvo::run
