#pragma once
// The roster: one row per account with five text cells and a tick. This is
// the model behind the list view; it is safe to use from any thread. Workers
// write statuses here and never touch the control: the window is told that
// rows changed (coalesced, never blocking) and pulls them on its own thread.
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/account_row.h"
#include "runtime/row_controls.h"
#include "runtime/row_status.h"

namespace orvo {

inline constexpr int kRosterColumns = 5;
inline constexpr int kStatusColumn = 4;  // "当前状态(注意执行到哪一步)"

struct RosterRow {
  std::array<std::string, kRosterColumns> cells;
  bool ticked = false;
};

class Roster final : public RowStatusBoard {
 public:
  void clear();
  // Appends a row; returns its AccountRow, or 0 when kMaxRows rows exist.
  AccountRow append(const std::array<std::string, kRosterColumns>& cells, bool ticked);
  int row_count() const;

  bool is_ticked(AccountRow row) const;    // false for a row that does not exist
  void set_ticked(AccountRow row, bool ticked);
  void set_all_ticked(bool ticked);
  void invert_ticks();
  void toggle_tick(AccountRow row);

  std::string cell(AccountRow row, int column) const;  // "" when out of range
  // Ignored for a row or column that does not exist.
  void set_cell(AccountRow row, int column, const std::string& text);
  std::string status(AccountRow row) const override { return cell(row, kStatusColumn); }
  void set_status(AccountRow row, const std::string& text) override { set_cell(row, kStatusColumn, text); }

  // Rows changed since the last call (and whether rows were added/removed);
  // the UI calls this when notified.
  struct Changes {
    bool structure = false;            // rows were cleared or appended
    std::vector<AccountRow> rows;      // rows whose cells or tick changed
  };
  Changes take_changes();
  std::vector<RosterRow> snapshot() const;
  // One row; empty for a row that does not exist.
  RosterRow row(AccountRow row) const;

  // Called (from the writing thread, outside the lock) when the first change
  // after a take_changes() arrives. Must not block: the window posts itself
  // a message.
  void set_change_notifier(std::function<void()> notify);
  // Called for every status write (row, text), for the status log.
  void set_status_observer(std::function<void(AccountRow, const std::string&)> observer);

 private:
  // The notifier to call after unlocking, or none when one is already due.
  std::function<void()> take_notifier_locked();
  // Records a changed row once until the next take_changes(), so a burst of
  // status writes while the window is busy does not pile up.
  void mark_row_locked(AccountRow row);

  mutable std::mutex mutex_;
  std::vector<RosterRow> rows_;
  Changes pending_;
  std::array<bool, kMaxRows + 1> row_pending_{};
  bool notified_ = false;
  std::function<void()> notify_;
  std::function<void(AccountRow, const std::string&)> status_observer_;
};

}  // namespace orvo
