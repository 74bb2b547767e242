#pragma once
// The program's state (accounts/program_state.h) over engines a test
// supplies, on virtual time: the test's thread takes turns with the workers,
// so every check sees a settled state. Every status write of every row is
// recorded in order. Derived fixtures set engine_of to their rows' engines
// (fake screens, simulated clients).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/program_state.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "scripts/primitives/row_context.h"
#include "tests/scripts/fake_screen.h"

namespace orvo::testing {

class ProgramFixture : public ::testing::Test {
 protected:
  explicit ProgramFixture(std::uint64_t seed = 7) : clock(seed) {
    roster.set_status_observer([this](AccountRow row, const std::string& text) {
      std::lock_guard lock(history_mutex);
      history[row].push_back(text);
    });
  }

  // A ticked row with that account line and window; returns its number.
  AccountRow add_row(const std::string& account_line, WindowHandle window) {
    const AccountEntry entry = split_account_line(account_line);
    const AccountRow r = roster.row_count() + 1;
    roster.append({std::to_string(r), entry.account, "******", "主线", "未绑定"}, true);
    accounts.append(entry);
    row_windows.append(window);
    return r;
  }
  // Rows 1..n: "account<i>=secret<i>", window 1000 + i.
  void add_rows(int n) {
    for (int i = 1; i <= n; ++i)
      add_row("account" + std::to_string(i) + "=secret" + std::to_string(i), 1000 + i);
  }

  // Every worker ends before the derived fixture's engines go.
  void TearDown() override {
    row_workers.wait_stop_all();
    workers.stop_and_join_all();
  }

  RowContext row(AccountRow r) { return RowContext(session, r); }
  // Runs body as row r's worker, and waits for its end in virtual time.
  WorkerHandlePtr run_worker(AccountRow r, std::function<void(const RowContext&)> body) {
    WorkerHandlePtr handle =
        workers.start_worker([this, body](AccountRow w) { body(RowContext(session, w)); }, r);
    handle->join();
    return handle;
  }
  std::vector<std::string> statuses(AccountRow r) {
    std::lock_guard lock(history_mutex);
    return history[r];
  }
  void clear_statuses() {
    std::lock_guard lock(history_mutex);
    history.clear();
  }

  SimulatedClock clock;
  ClockScope clock_scope{clock};
  FakeScreen screen_engine;  // the desktop
  std::function<AutomationEngine&(AccountRow)> engine_of = [this](AccountRow) -> AutomationEngine& {
    return screen_engine;
  };
  std::mutex history_mutex;
  std::map<AccountRow, std::vector<std::string>> history;

  ProgramState state{[this](AccountRow r) -> AutomationEngine& { return engine_of(r); }, screen_engine};
  Session& session = state.session;
  Roster& roster = state.roster;
  RowControls& row_controls = state.row_controls;
  RowList<WindowHandle>& row_windows = state.row_windows;
  RowList<AccountEntry>& accounts = state.accounts;
  RowList<unsigned long>& client_pids = state.client_pids;
  ControlValues& controls = state.controls;
  Workers& workers = state.workers;
  RowWorkers& row_workers = state.row_workers;

  SimulatedClock::Participant me{clock};
};

}  // namespace orvo::testing
