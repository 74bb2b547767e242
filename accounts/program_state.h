#pragma once
// The program's shared state, built once: the roster and its per-row
// lists, the control values the window keeps, the workers, and the Session
// the scripts see of it all. The program, orvo-run and the tests build the
// same one; only the engines differ.
#include <functional>

#include "accounts/roster.h"
#include "accounts/row_workers.h"
#include "runtime/session.h"

namespace orvo {

struct ProgramState {
  ProgramState(std::function<AutomationEngine&(AccountRow)> engine, AutomationEngine& screen_engine)
      : session{roster,   row_controls, row_windows, accounts, client_pids,
                controls, std::move(engine), screen_engine, workers} {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  Roster roster;
  RowControls row_controls;             // RowControl
  RowList<WindowHandle> row_windows;    // RowWindow
  RowList<AccountEntry> accounts;       // account_lines, parsed once
  RowList<unsigned long> client_pids;   // client_pids
  ControlValues controls;
  // Declared after what workers use: destroyed first, they stop and join
  // every worker while the rest still exists.
  Workers workers;                      // WorkerList, SideWorkerList
  RowWorkers row_workers{roster, row_controls, workers};
  Session session;
};

}  // namespace orvo
