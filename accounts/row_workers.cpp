#include "accounts/row_workers.h"

#include <algorithm>

#include "runtime/automation_engine.h"
#include "runtime/timing.h"

namespace orvo {

RowWorkers::RowWorkers(Roster& roster, RowControls& row_controls, Workers& workers)
    : roster_(roster), row_controls_(row_controls), workers_(workers) {
  workers_.on_window_closed([this](AccountRow row) {
    if (row_controls_.is_stopping(row)) return;
    roster_.set_status(row, std::string(kWindowClosedStatus));
    if (window_closed_listener_) window_closed_listener_(row);
  });
}

RowWorkers::~RowWorkers() { wait_stop_all(); }

void RowWorkers::mark_checked_rows(const std::string& text, int per_row_pause_ms) {
  mark_rows(text, per_row_pause_ms, stops_.load());
}

bool RowWorkers::mark_rows(const std::string& text, int per_row_pause_ms, std::uint64_t stops_seen) {
  // The roster may be refilled during the pauses: its size is read afresh.
  for (AccountRow row = 1; row <= roster_.row_count(); ++row) {
    if (stops_.load() != stops_seen) return false;
    if (roster_.is_ticked(row)) {
      roster_.set_status(row, text);
      row_controls_.mark_start(row, roster_.status(row));
    }
    precise_sleep(per_row_pause_ms);
  }
  return stops_.load() == stops_seen;
}

void RowWorkers::start_feature_rows(WorkerList& list, const WorkerEntry& entry, const std::string& mark_text,
                                    int mark_pause_ms, std::optional<int> settle_ms, int spacing_ms,
                                    int row_window_count, EarlierWorkers earlier) {
  const std::uint64_t stops_seen = stops_.load();
  list.clear();
  const int last = std::min(row_window_count, kMaxRows);
  const bool replace = earlier == EarlierWorkers::replaced;
  // Two scripts on one window fight over its mouse and keys (a second 起号
  // ran a second chain and a second quest clicker on every row): the rows
  // about to start let go of their earlier workers first, all at once, so
  // that none of them writes over the start marks.
  if (replace) {
    std::vector<AccountRow> starting;
    for (AccountRow row = 1; row <= last; ++row)
      if (roster_.is_ticked(row)) starting.push_back(row);
    replace_earlier_workers(starting);
  }
  // The ticked rows are marked once, when the first of them starts: marking
  // them all again before every start made n rows wait n² mark pauses (200
  // rows at 50 ms: over half an hour), and a stop-all pressed meanwhile
  // was overwritten by the next mark.
  bool marked = false;
  for (AccountRow row = 1; row <= last; ++row) {
    if (roster_.is_ticked(row)) {
      if (!marked && !mark_rows(mark_text, mark_pause_ms, stops_seen)) return;
      marked = true;
      if (settle_ms) precise_sleep(*settle_ms);
      if (stops_.load() != stops_seen) return;
      // A row ticked during the pauses of this start.
      if (replace) replace_earlier_workers({row});
      WorkerHandlePtr worker = workers_.start_worker(entry, row);
      features_.remember(row, entry, list, worker);
      list.append(row, worker);
    }
    precise_sleep(spacing_ms);
  }
}

void RowWorkers::replace_earlier_workers(const std::vector<AccountRow>& rows) {
  std::vector<WorkerHandlePtr> stopped;
  for (AccountRow row : rows) {
    std::vector<WorkerHandlePtr> workers = workers_.stop_row(row);
    stopped.insert(stopped.end(), workers.begin(), workers.end());
  }
  if (!stopped.empty()) join_all_within(stopped, kStopGraceMs);
}

void RowWorkers::stop_checked_workers() {
  finish_stops(request_stops());
}

RowWorkers::RequestedStops RowWorkers::request_stops() {
  ++stops_;
  RequestedStops requested;
  for (AccountRow row = 1, n = roster_.row_count(); row <= n; ++row) {
    if (!roster_.is_ticked(row)) continue;
    // First the row's stop text, so that nothing its workers write from now
    // on lands (runtime/session.h), then the workers themselves.
    row_controls_.stop(row);
    std::vector<WorkerHandlePtr> workers = workers_.stop_row(row);
    if (workers.empty()) continue;
    requested.rows.push_back(row);
    requested.workers.insert(requested.workers.end(), workers.begin(), workers.end());
  }
  return requested;
}

void RowWorkers::finish_stops(const RequestedStops& requested) {
  join_all_within(requested.workers, kStopGraceMs);
  for (AccountRow row : requested.rows) roster_.set_status(row, std::string(kStopText));
}

void RowWorkers::mark_every_row_stopped() {
  for (AccountRow row = 1, n = roster_.row_count(); row <= n; ++row) {
    roster_.set_status(row, std::string(kStopText));
    row_controls_.stop(row);
  }
}

void RowWorkers::stop_all_async() {
  // Requested here, on the caller's thread, so that a one-key login running
  // beneath the window notices before its next step; only the waiting for
  // the workers to unwind goes to the short-lived thread.
  run_async([this, requested = request_stops()] { finish_stops(requested); });
}

void RowWorkers::run_async(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  for (auto it = stop_threads_.begin(); it != stop_threads_.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = stop_threads_.erase(it);
    } else {
      ++it;
    }
  }
  stop_threads_.push_back({std::thread([body = std::move(body), done] {
                             body();
                             done->store(true);
                           }),
                           done});
}

void RowWorkers::add_login_worker(WorkerHandlePtr worker) {
  std::lock_guard lock(mutex_);
  std::erase_if(login_workers_, [](const WorkerHandlePtr& w) { return w->finished(); });
  login_workers_.push_back(std::move(worker));
}

void RowWorkers::stop_login(const std::string& text) {
  for (AccountRow row = 1, n = roster_.row_count(); row <= n; ++row) {
    if (!row_controls_.is_stopping(row)) roster_.set_status(row, text);
  }
  ++login_stops_;
  std::vector<WorkerHandlePtr> stopped;
  {
    std::lock_guard lock(mutex_);
    stopped.swap(login_workers_);
  }
  // Stopped here, at once, so that none of them writes a further step: the
  // rows read text as soon as each worker's current wait or engine call ends.
  for (const WorkerHandlePtr& worker : stopped) worker->stop();
  run_async([this, stopped = std::move(stopped), text] {
    join_all_within(stopped, kStopGraceMs);
    for (const WorkerHandlePtr& worker : stopped) {
      if (!row_controls_.is_stopping(worker->row())) roster_.set_status(worker->row(), text);
    }
  });
}

void RowWorkers::wait_stop_all() {
  std::vector<StopThread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(stop_threads_);
  }
  for (auto& t : threads) t.thread.join();
}

void RowWorkers::stop_rows_and_wait(AccountRow first, AccountRow last) {
  std::vector<WorkerHandlePtr> stopped;
  for (AccountRow row = first; row <= last; ++row) {
    std::vector<WorkerHandlePtr> workers = workers_.stop_row(row);
    stopped.insert(stopped.end(), workers.begin(), workers.end());
  }
  join_all_within(stopped, kStopGraceMs);
}

void RowWorkers::stop_rows_beyond(int row_count) {
  for (AccountRow row = std::max(row_count, 0) + 1; row <= kMaxRows; ++row) {
    if (workers_.workers_of_row(row).empty()) continue;
    // The stop text first: nothing the workers write on their way out lands.
    row_controls_.stop(row);
    workers_.stop_row(row);
  }
}

void RowWorkers::stop_every_row() {
  ++stops_;
  for (AccountRow row = 1; row <= kMaxRows; ++row) {
    row_controls_.stop(row);
    workers_.stop_row(row);
  }
}

}  // namespace orvo
