#include "accounts/roster.h"

namespace orvo {

namespace {
bool valid_column(int column) { return column >= 0 && column < kRosterColumns; }
}  // namespace

void Roster::clear() {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    rows_.clear();
    pending_.structure = true;
    pending_.rows.clear();
    row_pending_.fill(false);
    notify = take_notifier_locked();
  }
  if (notify) notify();
}

AccountRow Roster::append(const std::array<std::string, kRosterColumns>& cells, bool ticked) {
  std::function<void()> notify;
  AccountRow row = 0;
  {
    std::lock_guard lock(mutex_);
    if (rows_.size() >= static_cast<size_t>(kMaxRows)) return 0;
    rows_.push_back(RosterRow{cells, ticked});
    row = static_cast<AccountRow>(rows_.size());
    pending_.structure = true;
    notify = take_notifier_locked();
  }
  if (notify) notify();
  return row;
}

std::function<void()> Roster::take_notifier_locked() {
  // Without a notifier nothing is due yet: the one set later must still hear
  // of the next change.
  if (notified_ || !notify_) return {};
  notified_ = true;
  return notify_;
}

void Roster::mark_row_locked(AccountRow row) {
  if (row_pending_[row]) return;
  row_pending_[row] = true;
  pending_.rows.push_back(row);
}

int Roster::row_count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

bool Roster::is_ticked(AccountRow row) const {
  std::lock_guard lock(mutex_);
  return row >= 1 && row <= static_cast<int>(rows_.size()) && rows_[row - 1].ticked;
}

std::string Roster::cell(AccountRow row, int column) const {
  std::lock_guard lock(mutex_);
  if (row < 1 || row > static_cast<int>(rows_.size()) || !valid_column(column)) return {};
  return rows_[row - 1].cells[column];
}

void Roster::set_ticked(AccountRow row, bool ticked) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (row < 1 || row > static_cast<int>(rows_.size())) return;
    if (rows_[row - 1].ticked == ticked) return;
    rows_[row - 1].ticked = ticked;
    mark_row_locked(row);
    notify = take_notifier_locked();
  }
  if (notify) notify();
}

void Roster::set_all_ticked(bool ticked) {
  for (AccountRow row = 1, n = row_count(); row <= n; ++row) set_ticked(row, ticked);
}

void Roster::invert_ticks() {
  for (AccountRow row = 1, n = row_count(); row <= n; ++row) toggle_tick(row);
}

void Roster::toggle_tick(AccountRow row) {
  std::function<void()> notify;
  {
    std::lock_guard lock(mutex_);
    if (row < 1 || row > static_cast<int>(rows_.size())) return;
    rows_[row - 1].ticked = !rows_[row - 1].ticked;
    mark_row_locked(row);
    notify = take_notifier_locked();
  }
  if (notify) notify();
}

void Roster::set_cell(AccountRow row, int column, const std::string& text) {
  std::function<void()> notify;
  std::function<void(AccountRow, const std::string&)> observer;
  {
    std::lock_guard lock(mutex_);
    if (row < 1 || row > static_cast<int>(rows_.size()) || !valid_column(column)) return;
    rows_[row - 1].cells[column] = text;
    mark_row_locked(row);
    notify = take_notifier_locked();
    if (column == kStatusColumn) observer = status_observer_;
  }
  if (observer) observer(row, text);
  if (notify) notify();
}

Roster::Changes Roster::take_changes() {
  std::lock_guard lock(mutex_);
  Changes changes = std::move(pending_);
  pending_ = Changes{};
  row_pending_.fill(false);
  notified_ = false;
  return changes;
}

std::vector<RosterRow> Roster::snapshot() const {
  std::lock_guard lock(mutex_);
  return rows_;
}

RosterRow Roster::row(AccountRow row) const {
  std::lock_guard lock(mutex_);
  if (row < 1 || row > static_cast<int>(rows_.size())) return {};
  return rows_[row - 1];
}

void Roster::set_change_notifier(std::function<void()> notify) {
  std::lock_guard lock(mutex_);
  notify_ = std::move(notify);
}

void Roster::set_status_observer(std::function<void(AccountRow, const std::string&)> observer) {
  std::lock_guard lock(mutex_);
  status_observer_ = std::move(observer);
}

}  // namespace orvo
