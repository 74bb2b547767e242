#pragma once
// What a script sees of the program: the row's engine, the status cells,
// the per-row control texts and window handles, the accounts, the control
// window's values and the running workers. The program builds one from its
// global state; tests and orvo-run build one over simulated clients.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/account_line.h"
#include "runtime/account_row.h"
#include "runtime/automation_engine.h"
#include "runtime/control_values.h"
#include "runtime/row_controls.h"
#include "runtime/row_status.h"
#include "runtime/workers.h"

namespace orvo {

// A list that the one-key login fills and workers read while it does not
// change; entry r (1-based) belongs to row r.
template <typename T>
class RowList {
 public:
  void clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
  }
  void append(const T& item) {
    std::lock_guard lock(mutex_);
    items_.push_back(item);
  }
  int size() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
  }
  // Entry r, or T{} when there is none.
  T at(AccountRow row) const {
    std::lock_guard lock(mutex_);
    return row >= 1 && row <= static_cast<int>(items_.size()) ? items_[row - 1] : T{};
  }
  std::vector<T> items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }
  void assign(std::vector<T> items) {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<T> items_;
};

struct Session {
  RowStatusBoard& statuses;                  // StatusColumn
  RowControls& row_controls;                 // RowControl
  RowList<WindowHandle>& row_windows;        // RowWindow
  RowList<AccountEntry>& accounts;           // account_lines, read once
  RowList<unsigned long>& client_pids;       // client_pids
  ControlValues& controls;
  std::function<AutomationEngine&(AccountRow)> engine;  // engine_pool entry r
  AutomationEngine& screen_engine;
  Workers& workers;                          // WorkerList, and every live worker

  bool stopping(AccountRow row) const { return row_controls.is_stopping(row); }
  // Writes the row's status cell, unless the row was stopped: a stopped row
  // reads "停止" until it is started again, whatever its workers were about
  // to write (only the control logic's start marks replace it). While the
  // row is paused the text is kept and shown when it is resumed.
  void status(AccountRow row, const std::string& text) const { row_controls.write_status(row, text, statuses); }
  // The same guard, for steps whose text only makes sense on a running row.
  void status_unless_stopping(AccountRow row, const std::string& text) const { status(row, text); }
  std::string status_of(AccountRow row) const { return statuses.status(row); }
};

}  // namespace orvo
