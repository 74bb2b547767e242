#pragma once
// What a script sees of the program: the row's engine, the roster, the
// per-row control texts and window handles, the account lines and the
// control window's values. The program builds one from its global state;
// tests build one over simulated clients.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/account_row.h"
#include "accounts/roster.h"
#include "app/automation_engine.h"
#include "ui/control_values.h"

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
  Roster& roster;
  RowControls& row_controls;
  RowList<WindowHandle>& row_windows;        // RowWindow
  RowList<std::string>& account_lines;       // account_lines
  RowList<unsigned long>& client_pids;       // client_pids
  ControlValues& controls;
  std::function<AutomationEngine&(AccountRow)> engine;  // engine_pool entry r
  AutomationEngine& screen_engine;

  bool stopping(AccountRow row) const { return row_controls.is_stopping(row); }
  // Writes the row's status cell.
  void status(AccountRow row, const std::string& text) const { roster.set_status(row, text); }
  // Writes the status unless the row is stopping.
  void status_unless_stopping(AccountRow row, const std::string& text) const {
    if (!stopping(row)) roster.set_status(row, text);
  }
};

}  // namespace orvo
