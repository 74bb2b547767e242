#pragma once
// A session over FakeScreens on virtual time: rows 1..8 each with their own
// screen (engine), a screen engine for the desktop, the roster, the control
// values and the workers. The test's thread takes turns with the workers.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "app/session.h"
#include "app/simulated_clock.h"
#include "app/timing.h"
#include "app/workers.h"
#include "scripts/primitives/row_context.h"
#include "tests/scripts/fake_screen.h"

namespace orvo::testing {

class ScriptFixture : public ::testing::Test {
 protected:
  static constexpr int kRows = 8;

  void add_rows(int n) {
    for (int i = 1; i <= n; ++i) {
      roster.append({std::to_string(i), "account" + std::to_string(i), "******", "主线", "未绑定"}, true);
      account_lines.append("account" + std::to_string(i) + "=secret" + std::to_string(i));
      row_windows.append(1000 + i);
    }
  }
  RowContext row(AccountRow r) { return RowContext(session, r); }

  // Runs body as row r's worker, and waits for its end in virtual time.
  WorkerHandlePtr run_worker(AccountRow r, std::function<void(const RowContext&)> body) {
    WorkerHandlePtr handle = workers.start_worker([this, body](AccountRow w) { body(RowContext(session, w)); }, r);
    handle->join();
    return handle;
  }
  // Makes row r's worker stop itself at its screen's n-th call.
  void stop_worker_at_call(AccountRow r, int n) {
    screens[r].after_each_call([n](int count) {
      if (count == n && current_worker()) current_worker()->stop();
    });
  }

  SimulatedClock clock{7};
  Roster roster;
  RowControls row_controls;
  RowList<WindowHandle> row_windows;
  RowList<std::string> account_lines;
  RowList<unsigned long> client_pids;
  ControlValues controls;
  std::array<FakeScreen, kRows + 1> screens;
  FakeScreen screen_engine;
  Session session{roster,   row_controls,
                  row_windows, account_lines,
                  client_pids, controls,
                  [this](AccountRow r) -> AutomationEngine& { return screens.at(r); },
                  screen_engine};
  Workers workers{roster, row_controls};
  SimulatedClock::Participant me{clock};
};

}  // namespace orvo::testing
